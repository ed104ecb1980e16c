#pragma once

#include <QProxyStyle>

// The window's own style with tabs padded a little less, so that the main window's three rows
// of tabs show every caption, in either language, on a 1024-pixel-wide screen.
class CompactTabsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
