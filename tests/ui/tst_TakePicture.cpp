/*
 * Tests the take-picture window and its TJLCVideo capture component with a FakeCamera passed in as
 * the frame source, a ScriptedPrompter answering file prompts and recording messages, and a
 * ProgramHome giving file paths. init builds a fresh window for each test, and cleanup destroys it
 * before the home. The tests cover the capture settings' defaults and wave format, starting the
 * camera, taking a picture with a second click, preview throttling, and stopping by clicking the
 * live image. They also cover exporting, handing the still to a target file or the contact,
 * cameras that fail to start, and a machine with no camera.
 */
#include "FormTakePicture.h"
#include "FrameSource.h"
#include "JLCVideo.h"
#include "ProgramHome.h"
#include "ScriptedPrompter.h"

#include <QCameraDevice>
#include <QImageReader>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QTest>

// The take-picture window and its capture component, driven through a camera that hands out
// the frames the test gives it.
namespace {

// start reports the scripted answer and counts as running only when that answer is Started; show
// builds a 64x48 frame of one colour and emits it; stop drops the frame, so currentFrame is null
// afterwards.
class FakeCamera : public FrameSource {
public:
    StartResult answer = StartResult::Started;
    // -1 until start is called, so the test can see which device was asked for.
    int startedDevice = -1;
    bool running = false;
    QImage frame;

    StartResult start(int device) override
    {
        startedDevice = device;
        running = answer == StartResult::Started;
        return answer;
    }
    void stop() override
    {
        running = false;
        frame = QImage();
    }
    QString deviceName() const override { return QStringLiteral("Fake camera"); }
    QImage currentFrame() const override { return frame; }

    void show(const QColor& color)
    {
        frame = QImage(64, 48, QImage::Format_RGB32);
        frame.fill(color);
        emit frameArrived(frame);
    }
};

// Fails with the control's name if it is hidden or disabled, since a click on it would otherwise
// do nothing and the test would fail later for a less clear reason.
void clickOn(QWidget* control)
{
    QVERIFY2(control->isVisible() && control->isEnabled(), qPrintable(control->objectName()));
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

} // namespace

class TestTakePicture : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ProgramHome>();
        auto camera = std::make_unique<FakeCamera>();
        // A raw pointer is kept before ownership moves into the window; it stays valid until
        // m_window is reset.
        m_camera = camera.get();
        m_window = std::make_unique<TFormTakePicture>(nullptr, std::move(camera));
        m_window->setPrompter(&m_prompter);
        // The window keeps a pointer to m_prompter, so assigning a fresh value clears answers and
        // records left by the previous test without breaking that pointer.
        m_prompter = {};
    }
    void cleanup()
    {
        // The window goes first, before the home its files live in.
        m_window.reset();
        m_home.reset();
    }

    void settingsKeepTheirDefaultsAndDerivedValues();
    void audioFormatFollowsItsSettings_data();
    void audioFormatFollowsItsSettings();
    void cameraButtonTwiceTakesOnePicture();
    void previewShowsTheLatestFrame();
    void clickOnTheLiveImageStopsWithoutAPicture();
    void exportWritesTheChosenFileType();
    void addToDatabaseFeedsTheTargetOrTheContact();
    void cameraThatWillNotStartClosesTheWindow_data();
    void cameraThatWillNotStartClosesTheWindow();
    void machineWithoutCameraSaysSo();

private:
    QWidget* control(const char* name)
    {
        return m_window->findChild<QWidget*>(QLatin1String(name));
    }
    QPushButton* button(const char* name)
    {
        return m_window->findChild<QPushButton*>(QLatin1String(name));
    }
    TJLCVideo* video() { return m_window->findChild<TJLCVideo*>(QStringLiteral("JLCVideo1")); }
    // Opens the window and starts the camera with its button, showing a red frame.
    void startCamera()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        clickOn(button("BitBtn3"));
        QVERIFY(video()->Activo());
        // The red frame is what a picture taken next must contain.
        m_camera->show(Qt::red);
    }

    std::unique_ptr<ProgramHome> m_home;
    ScriptedPrompter m_prompter;
    FakeCamera* m_camera = nullptr;
    std::unique_ptr<TFormTakePicture> m_window;
};

void TestTakePicture::settingsKeepTheirDefaultsAndDerivedValues()
{
    const CaptureSettings defaults;
    QCOMPARE(defaults.Activo, false);
    QCOMPARE(defaults.FicheroVideo, QStringLiteral("Video.avi"));
    QCOMPARE(defaults.FicheroImagen, QStringLiteral("Imagen.bmp"));
    QCOMPARE(defaults.Overlay, true);
    QCOMPARE(defaults.HiloAparte, true);
    QCOMPARE(defaults.EscalaPreview, true);
    QCOMPARE(defaults.CapturaConAudio, false);
    QCOMPARE(defaults.TiempoActivado, false);
    QCOMPARE(defaults.Segundos, quint16(0));
    QCOMPARE(defaults.Dispositivo, 0);
    QCOMPARE(defaults.OpcionesAudio, (TFormatoAudio{TCanal::Mono, THertz::_8kHz, TBits::_8Bits}));
    QCOMPARE(defaults.requestMicroSecPerFrame(), quint32(66666));
    QCOMPARE(defaults.previewRateMs(), 66);

    TJLCVideo component;
    QCOMPARE(component.size(), QSize(260, 180));
    QCOMPARE(component.driverDescription(), QStringLiteral("No hay driver"));
    // The window's own component: preview without overlay, no separate thread, 16-bit sound.
    const CaptureSettings& window = video()->settings();
    QCOMPARE(window.Overlay, false);
    QCOMPARE(window.HiloAparte, false);
    QCOMPARE(window.OpcionesAudio.Bits, TBits::_16Bits);
    QCOMPARE(video()->audioFormat().bitsPerSample, quint16(16));
}

void TestTakePicture::audioFormatFollowsItsSettings_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QList<quint32>>("expected"); // channels, rate, bytes/s, block, bits
    // Bytes per second is rate × channels × bits / 8 and block align is channels × bits / 8; for
    // stereo 44100 Hz 16 bits that gives 44100 × 4 = 176400 and a block of 4.
    QTest::newRow("mono 8 kHz 8 bits") << int(TCanal::Mono) << int(THertz::_8kHz)
                                       << int(TBits::_8Bits) << QList<quint32>{1, 8000, 8000, 1, 8};
    QTest::newRow("stereo 11 kHz 8 bits")
        << int(TCanal::Estereo) << int(THertz::_11025kHz) << int(TBits::_8Bits)
        << QList<quint32>{2, 11025, 22050, 2, 8};
    QTest::newRow("mono 22 kHz 16 bits")
        << int(TCanal::Mono) << int(THertz::_22050kHz) << int(TBits::_16Bits)
        << QList<quint32>{1, 22050, 44100, 2, 16};
    QTest::newRow("stereo 44 kHz 16 bits")
        << int(TCanal::Estereo) << int(THertz::_44100kHz) << int(TBits::_16Bits)
        << QList<quint32>{2, 44100, 176400, 4, 16};
}

void TestTakePicture::audioFormatFollowsItsSettings()
{
    QFETCH(int, channels);
    QFETCH(int, quality);
    QFETCH(int, bits);
    QFETCH(QList<quint32>, expected);
    const WaveFormat format = waveFormatOf({TCanal(channels), THertz(quality), TBits(bits)});
    QCOMPARE(format.formatTag, quint16(1));
    QCOMPARE((QList<quint32>{format.channels, format.samplesPerSecond, format.averageBytesPerSecond,
                             format.blockAlign, format.bitsPerSample}),
             expected);
}

void TestTakePicture::cameraButtonTwiceTakesOnePicture()
{
    QList<int> statuses;
    QList<QImage> frames;
    connect(video(), &TJLCVideo::OnStatus, this,
            [&](TJLCVideo*, const QString&, int id) { statuses << id; });
    connect(video(), &TJLCVideo::OnFrame, this,
            [&](TJLCVideo*, const QImage& frame) { frames << frame; });
    startCamera();
    // Connected and previewing.
    QCOMPARE(m_camera->startedDevice, 0);
    QVERIFY(video()->isVisible());
    QVERIFY(video()->captureRunning());
    QCOMPARE(video()->driverDescription(), QStringLiteral("Fake camera"));
    // Frames reach the component through the event loop, so QTRY_ waits for the first one.
    QTRY_COMPARE(frames.size(), 1);
    QCOMPARE(button("BitBtn3")->text(), QStringLiteral("Tirar foto"));
    for (const char* hidden : {"BitBtn5", "Button1", "Button2"})
        QVERIFY2(button(hidden)->isHidden(), hidden);

    // The second click takes the still and stops the camera; the button's text changes and the
    // three buttons hidden while previewing appear.
    clickOn(button("BitBtn3"));
    QCOMPARE(button("BitBtn3")->text(), QStringLiteral("Nova imagem"));
    QVERIFY(!video()->Activo());
    QVERIFY(!video()->isVisible());
    QVERIFY(!m_camera->running);
    QVERIFY(!video()->captureRunning());
    QCOMPARE(statuses, QList<int>({300, 301}));
    QCOMPARE(m_window->picture().size(), QSize(64, 48));
    QCOMPARE(m_window->picture().pixelColor(10, 10), QColor(Qt::red));
    QVERIFY(!static_cast<QLabel*>(control("Image1"))->pixmap().isNull());
    for (const char* shown : {"BitBtn5", "Button1", "Button2"})
        QVERIFY2(button(shown)->isVisible(), shown);
}

void TestTakePicture::previewShowsTheLatestFrame()
{
    QList<QColor> shown;
    connect(video(), &TJLCVideo::OnFrame, this,
            [&](TJLCVideo*, const QImage& frame) { shown << frame.pixelColor(0, 0); });
    video()->settings().FramesPreview = 5;
    startCamera(); // shows red
    m_camera->show(Qt::green);
    m_camera->show(Qt::blue);
    // Three frames before the preview's next turn: the panel shows the last one only.
    QTRY_COMPARE(shown, QList<QColor>{QColor(Qt::blue)});
    m_camera->show(Qt::yellow);
    QTRY_COMPARE(shown, (QList<QColor>{QColor(Qt::blue), QColor(Qt::yellow)}));
}

void TestTakePicture::clickOnTheLiveImageStopsWithoutAPicture()
{
    startCamera();
    // Clicking the live image stops capture with no picture, so only Button2 of the three appears.
    QTest::mouseClick(video(), Qt::LeftButton, {}, video()->rect().center());
    QVERIFY(!video()->Activo());
    QVERIFY(!video()->isVisible());
    QVERIFY(m_window->picture().isNull());
    QVERIFY(button("BitBtn5")->isHidden());
    QVERIFY(button("Button1")->isHidden());
    QVERIFY(button("Button2")->isVisible());
    QCOMPARE(button("BitBtn3")->text(), QStringLiteral("Nova imagem"));
}

void TestTakePicture::exportWritesTheChosenFileType()
{
    startCamera();
    clickOn(button("BitBtn3"));
    const QString jpeg = m_home->filePath(QStringLiteral("still.jpg"));
    const QString png = m_home->filePath(QStringLiteral("still.png"));
    // The two answers are taken in order by the two exports; each file's type follows its suffix,
    // and no message must be shown.
    m_prompter.fileAnswers << jpeg << png;
    clickOn(button("BitBtn5"));
    clickOn(button("BitBtn5"));
    QCOMPARE(m_prompter.fileRequests.first().defaultSuffix, QStringLiteral("jpg"));
    for (const auto& [path, format] : {std::pair{jpeg, "jpeg"}, std::pair{png, "png"}}) {
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray(format));
        QCOMPARE(reader.size(), QSize(64, 48));
    }
    QVERIFY(m_prompter.shown.isEmpty());
}

void TestTakePicture::addToDatabaseFeedsTheTargetOrTheContact()
{
    // Named by the people window: the still goes to that file, an older one there goes first.
    const QString target = m_home->filePath(QStringLiteral("fotoTemp.bmp"));
    // An empty file is created at the target so the test can see starting the camera remove it.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QStringList given;
    // giveToContact is expected only when no target file is set, so the first round must leave it
    // uncalled.
    m_window->giveToContact = [&given](const QString& file) { given << file; };
    m_window->setTargetFile(target);
    startCamera();
    QVERIFY(!QFile::exists(target));
    clickOn(button("BitBtn3"));
    clickOn(button("Button1"));
    QVERIFY(!m_window->isVisible());
    // Adding clears the target, which sends the second round through temp.bmp to the contact.
    QVERIFY(m_window->targetFile().isEmpty());
    QImage stored(target);
    QCOMPARE(QImageReader(target).format(), QByteArray("bmp"));
    QCOMPARE(stored.pixelColor(5, 5), QColor(Qt::red));
    QVERIFY(given.isEmpty());

    // Opened for the current contact: the contact gets the still through "temp.bmp".
    startCamera();
    clickOn(button("BitBtn3"));
    clickOn(button("Button1"));
    QCOMPARE(given, QStringList{m_home->filePath(QStringLiteral("temp.bmp"))});
    QCOMPARE(QImage(given.first()).size(), QSize(64, 48));
}

void TestTakePicture::cameraThatWillNotStartClosesTheWindow_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("no such device")
        << int(FrameSource::StartResult::NoDevice)
        << "No se ha podido conectar el driver. Pruebe a resetear el equipo";
    QTest::newRow("device failed")
        << int(FrameSource::StartResult::Failed) << "No se ha podido conectar el video";
}

void TestTakePicture::cameraThatWillNotStartClosesTheWindow()
{
    QFETCH(int, answer);
    QFETCH(QString, error);
    // The fake camera refuses to start with the answer under test.
    m_camera->answer = FrameSource::StartResult(answer);
    QStringList errors;
    connect(video(), &TJLCVideo::OnError, this,
            [&](TJLCVideo*, const QString& text, int) { errors << text; });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    clickOn(button("BitBtn3"));
    QCOMPARE(errors, QStringList{error});
    QCOMPARE(video()->lastError(), error);
    // Both failures lead to the same message and the window closes.
    QCOMPARE(m_prompter.shown, QStringList{"No camera was detected."});
    QVERIFY(!m_window->isVisible());
    QVERIFY(!video()->Activo());
    QCOMPARE(button("BitBtn3")->text(), QStringLiteral("New image"));
    QVERIFY(!button("Button2")->isHidden());
}

void TestTakePicture::machineWithoutCameraSaysSo()
{
    // Skipped where real cameras exist, since the test needs none.
    if (!QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    TFormTakePicture real;
    real.setPrompter(&m_prompter);
    // Run as the main window runs it: the window never opens.
    real.BitBtn3Click();
    QCOMPARE(m_prompter.shown, QStringList{"No camera was detected."});
    QVERIFY(!real.isVisible());
    QCOMPARE(real.findChild<TJLCVideo*>()->driverDescription(), QStringLiteral("No hay driver"));
}

QTEST_MAIN(TestTakePicture)
#include "tst_TakePicture.moc"
