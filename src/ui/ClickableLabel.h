#pragma once

#include <QLabel>

// A label that answers clicks, as the window's pictures do.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    // The mouse button came up over the label.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
