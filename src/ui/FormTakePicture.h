#pragma once

#include "FrameSource.h"

#include <QDialog>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class ClickableLabel;
class Prompter;
class QPushButton;
class TJLCVideo;

// "Take a Picture on your PC camera": the camera's live picture, a still taken from it, and
// what to do with the still: export it to a file, or add it to the database. While a target
// file is named, "Add to Database" leaves the still in that file for whoever named it;
// otherwise the current contact gets it.
class TFormTakePicture : public QDialog {
    Q_OBJECT
public:
    // Without a source of its own the window uses the machine's cameras.
    explicit TFormTakePicture(QWidget* parent = nullptr, std::unique_ptr<FrameSource> source = {});

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    // Gives the current contact the picture in this bitmap file.
    std::function<void(const QString& bitmapFile)> giveToContact;
    // The file "Add to Database" writes the still to; emptied when the window closes.
    void setTargetFile(const QString& path) { m_target = path; }
    const QString& targetFile() const { return m_target; }
    const QImage& picture() const { return m_picture; }

    // The camera button: starts the camera (showing the window when it is not up yet), or
    // takes the still and stops it. The main window runs it directly.
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Image1Click();
    void BitBtn5Click();
    void Button1Click();
    // Stops the camera and offers what can be done with the still.
    void stopCamera();
    void showPicture();
    QString stillFile() const;

    Prompter* m_prompter = nullptr;
    ClickableLabel* m_image;
    TJLCVideo* m_video;
    QPushButton* m_camera;
    QPushButton* m_export;
    QPushButton* m_add;
    QPushButton* m_exit;
    QImage m_picture;
    QString m_target;
    QTemporaryDir m_stills; // where the camera writes its stills
};
