#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The start-up window: a picture with a creeping progress bar, then either the welcome button
// or, on the very first run, the two language buttons.
class TsplashScreenContacts : public QWidget {
    Q_OBJECT
public:
    // `settingsFile` tells a first run (no file yet) and the saved language.
    explicit TsplashScreenContacts(const QString& settingsFile, QWidget* parent = nullptr);

    void setProgress(int position);
    int progress() const;
    void PrepareSplash(bool reshow);
    void setWelcomeCaption(const QString& caption);
    // Whether a click on the picture closes the window; asked at every click.
    void setPictureCloses(std::function<bool()> pictureCloses);

signals:
    void portugueseChosen();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ButtonClick(QPushButton* pressed);
    void TimerTick();

    QString m_settingsFile;
    QLabel* m_picture;
    QProgressBar* m_progress;
    QPushButton* m_welcome;
    QPushButton* m_english;
    QPushButton* m_portuguese;
    QTimer* m_timer;
    std::function<bool()> m_pictureCloses;
};
