#pragma once

#include "ProgressWindow.h"

#include <QDialog>
#include <functional>

class QProgressBar;
class QPushButton;
class QTimer;

// "Please, wait...": the progress window long operations share, with its "CANCEL" button.
class TformProgression : public QDialog, public ProgressWindow {
    Q_OBJECT
public:
    explicit TformProgression(QWidget* parent = nullptr);

    void setMessage(const QString& message) override;
    void setCancelVisible(bool visible) override;
    void setProgressFunction(std::function<int()> progress) override;
    void showProgress() override;
    void closeProgress() override;
    void tick() override;
    int position() const override;
    bool cancelled() const override { return m_cancelled; }

    // The pause after each closing step; Delay unless a test watches the steps.
    void setPause(std::function<void(int milliseconds)> pause) { m_pause = std::move(pause); }

    // "CANCEL": sets the cancel flag and closes the window.
    void cancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QTimer* m_timer;
    std::function<int()> m_progress;
    std::function<void(int)> m_pause;
    bool m_cancelled = false;
};
