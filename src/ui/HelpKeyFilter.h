#pragma once

#include <QObject>

class QWidget;

// F1 and the Help key show the help window wherever the focus is. Both the press and the
// release are taken and go no further.
class HelpKeyFilter : public QObject {
public:
    explicit HelpKeyFilter(QWidget* helpWindow, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_helpWindow;
};
