/*
 * Runs a dialog that shows a camera's live picture, takes one still from it, and then exports the
 * still or hands it on. The camera button drives the cycle. Its first press shows the video over
 * the image label and starts the camera. Its second press writes a still into a temporary
 * directory, reads it back into m_picture, shows it scaled and stops the camera. A click on the
 * video or on the label stops the camera without taking a still. Showing the window clears the
 * previous picture and deletes an old target file, and hiding it stops a running camera and
 * forgets the target.
 */
#include "FormTakePicture.h"

#include "ClickableLabel.h"
#include "FrameSource.h"
#include "JLCVideo.h"
#include "ProgramDirectory.h"
#include "Prompter.h"
#include "TranslateText.h"
#include "TranslatedButton.h"
#include "UiLog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

// The video and the image label share one grid cell spanning all four columns, so whichever is
// visible fills the picture area. Export and Add stay hidden until a still exists.
TFormTakePicture::TFormTakePicture(QWidget* parent, std::unique_ptr<FrameSource> source)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTakePicture"));
    setWindowTitle(TranslateText(QStringLiteral("Take a Picture on your PC camera")));
    auto* layout = new QGridLayout(this);

    m_image = new ClickableLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setMinimumSize(320, 240);
    m_image->setAlignment(Qt::AlignCenter);
    connect(m_image, &ClickableLabel::clicked, this, &TFormTakePicture::Image1Click);
    layout->addWidget(m_image, 0, 0, 1, 4);

    // The live picture lies over the still while the camera runs; a click on it stops it.
    m_video = new TJLCVideo(this, std::move(source));
    m_video->setObjectName(QStringLiteral("JLCVideo1"));
    m_video->settings().Overlay = false;
    m_video->settings().HiloAparte = false;
    m_video->setOpcionesAudio({TCanal::Mono, THertz::_8kHz, TBits::_16Bits});
    m_video->settings().FicheroVideo = QStringLiteral("Video.avi");
    m_video->settings().FicheroImagen = QStringLiteral("Imagen.bmp");
    // Clicks on the video reach eventFilter, which treats a mouse release as a click on the
    // picture.
    m_video->installEventFilter(this);
    m_video->hide();
    layout->addWidget(m_video, 0, 0, 1, 4);

    m_camera = TranslatedButton("BitBtn3", "Image from camera", this);
    connect(m_camera, &QPushButton::clicked, this, &TFormTakePicture::BitBtn3Click);
    m_export = TranslatedButton("BitBtn5", "Export", this);
    connect(m_export, &QPushButton::clicked, this, &TFormTakePicture::BitBtn5Click);
    m_add = TranslatedButton("Button1", "Add to Database", this);
    connect(m_add, &QPushButton::clicked, this, &TFormTakePicture::Button1Click);
    m_exit = TranslatedButton("Button2", "Exit", this);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);
    m_export->hide();
    m_add->hide();
    layout->addWidget(m_camera, 1, 0);
    layout->addWidget(m_export, 1, 1);
    layout->addWidget(m_add, 1, 2);
    layout->addWidget(m_exit, 1, 3);
    layout->setRowStretch(0, 1);
    // The window is centred on the free area of the primary screen. With no primary screen, it
    // stays wherever the platform places it.
    resize(480, 400);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Each still goes to the same temp.bmp inside the QTemporaryDir owned by this window, so every
// still overwrites the previous one and the directory is removed with the window.
QString TFormTakePicture::stillFile() const
{
    return QDir(m_stills.path()).filePath(QStringLiteral("temp.bmp"));
}

// The video's visibility tells the state. Hidden means the camera is off and this press starts it;
// shown means it is running and this press takes the still.
void TFormTakePicture::BitBtn3Click()
{
    if (m_video->isHidden()) {
        m_export->hide();
        m_add->hide();
        m_exit->hide();
        m_camera->setText(QString());
        m_video->show();
        // Only while the camera starts: the window that follows is the user's to work in.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_video->setActivo(true);
        QApplication::restoreOverrideCursor();
        // If setActivo left the camera inactive, the window goes back to its idle state and closes
        // instead of waiting on a camera that is not there.
        if (!m_video->Activo()) {
            if (m_prompter)
                m_prompter->confirmation(TranslateText(QStringLiteral("No camera was detected.")));
            m_camera->setText(TranslateText(QStringLiteral("New image")));
            m_video->hide();
            m_exit->show(); // the window must stay closable the next time it opens
            close();
            return;
        }
        m_camera->setText(TranslateText(QStringLiteral("Tirar foto")));
        // When the main window calls this before the dialog is up, exec shows the dialog modally
        // and returns only once it closes.
        if (!isVisible())
            exec();
        return;
    }
    m_camera->setText(TranslateText(QStringLiteral("Nova imagem")));
    // The camera's still path is set just before TakeStill, so the file lands in the temporary
    // directory.
    m_video->settings().FicheroImagen = stillFile();
    // The picture is read back only when TakeStill succeeds. On failure, m_picture keeps whatever
    // it held before, so the offer in stopCamera depends on that older value.
    if (m_video->TakeStill() && !m_picture.load(stillFile()))
        qCWarning(lcUi) << "The still picture could not be read back from" << stillFile();
    showPicture();
    stopCamera();
}

// Stops the camera without taking a new still; whatever m_picture already holds stays on offer.
void TFormTakePicture::Image1Click()
{
    m_camera->setText(TranslateText(QStringLiteral("Nova imagem")));
    m_video->settings().FicheroImagen = stillFile();
    stopCamera();
}

void TFormTakePicture::stopCamera()
{
    m_video->hide();
    m_video->setActivo(false);
    // Export appears only for a still with nonzero width, and Add copies Export's state, so the
    // two show or hide together.
    m_export->setVisible(m_picture.width() > 0);
    m_add->setVisible(!m_export->isHidden());
    m_exit->show();
}

void TFormTakePicture::showPicture()
{
    // A null picture clears the label. Otherwise the picture is scaled to the label's current
    // size, keeping its aspect ratio: a 640 by 480 still in a 320 by 300 label becomes 320 by 240.
    m_image->setPixmap(m_picture.isNull()
                           ? QPixmap()
                           : QPixmap::fromImage(m_picture.scaled(
                                 m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Without a prompter there is no way to ask for a file name or report a problem, so export does
// nothing.
void TFormTakePicture::BitBtn5Click()
{
    if (!m_prompter)
        return;
    if (m_picture.height() <= 0) {
        m_prompter->confirmation(TranslateText(QStringLiteral("Imagem não existe.")));
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = TranslateText(QStringLiteral("Export"));
    // The save dialog proposes picture.jpg in the home folder, and a name typed without an
    // extension gets jpg added.
    request.proposed = QDir::home().filePath(QStringLiteral("picture.jpg"));
    request.filter = QStringLiteral("JPEG (*.jpg *.jpeg);;Bitmap (*.bmp);;PNG (*.png)");
    request.defaultSuffix = QStringLiteral("jpg");
    const QString path = m_prompter->fileName(request);
    if (path.isEmpty())
        return;
    // The file type follows the chosen extension.
    if (!m_picture.save(path))
        m_prompter->error(TranslateText(QStringLiteral("The picture could not be written to")) +
                          QLatin1Char('\n') + QDir::toNativeSeparators(path));
}

// With no target file, the still goes to temp.bmp in the program directory and the contact
// callback receives that path. With a target, the file is left for whoever named it and no
// callback runs. The window closes only after a successful write.
void TFormTakePicture::Button1Click()
{
    const QString file =
        m_target.isEmpty() ? ProgramDirectory::filePath(QStringLiteral("temp.bmp")) : m_target;
    // The format is forced to BMP whatever extension the target has.
    if (!m_picture.save(file, "BMP")) {
        if (m_prompter)
            m_prompter->error(TranslateText(QStringLiteral("The picture could not be written to")) +
                              QLatin1Char('\n') + QDir::toNativeSeparators(file));
        return;
    }
    if (m_target.isEmpty() && giveToContact)
        giveToContact(file);
    close();
}

// Every opening starts without a picture. An existing target file is deleted, so afterwards that
// file holds a picture only if Add to Database wrote one in this session.
void TFormTakePicture::showEvent(QShowEvent* event)
{
    m_picture = QImage();
    showPicture();
    if (!m_target.isEmpty() && QFile::exists(m_target) && !QFile::remove(m_target))
        qCWarning(lcUi) << "The old picture" << m_target << "could not be deleted";
    QDialog::showEvent(event);
}

void TFormTakePicture::hideEvent(QHideEvent* event)
{
    // A camera left running would stay busy for every other program.
    if (m_video->Activo()) {
        // This is the same reset as the no-camera path: video hidden, camera off, Exit shown
        // again.
        m_video->hide();
        m_video->setActivo(false);
        m_exit->show();
    }
    // The target lasts for one opening only; a caller must set it again before the next one.
    m_target.clear();
    QDialog::hideEvent(event);
}

// A mouse release on the video stops the camera just as a click on the picture does. The base
// filter's result still decides whether the video also receives the event.
bool TFormTakePicture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_video && event->type() == QEvent::MouseButtonRelease)
        Image1Click();
    return QDialog::eventFilter(watched, event);
}
