#pragma once

#include <QWidget>

class TourGuide;

// The guided tours' small window, "Doza Viz Iv Ovadavi": the step's sentence and the buttons
// that move through the tour. It stays above the program's other windows, over the middle of
// the main window.
class TFormViRiDaDe : public QWidget {
    Q_OBJECT
public:
    explicit TFormViRiDaDe(QWidget* mainWindow);

    TourGuide& guide() { return *m_guide; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_mainWindow;
    TourGuide* m_guide;
};
