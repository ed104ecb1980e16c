/*
 * Checks the TOpenGL, TLight and TTransform components against the state OpenGL reports back
 * through OpenGL11(), then the carousel mode inside the running program. Most tests build a
 * Surface, which shows a 200 x 150 widget, waits for it to be exposed, loads the component and
 * makes its context current before any call. The last test uses SlideShowSession to write six
 * contacts and open the show in carousel mode. It then turns it with the arrow keys, tracing the
 * angle at each step and counting the textures the scene builds.
 */
#include "FormSlideShow.h"
#include "OpenGLComponents.h"
#include "SlideScene.h"
#include "SlideShowSession.h"

#include <QLabel>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLWidget>
#include <QTest>

using namespace SlideShowSession;

// The OpenGL scene components and the carousel, on a real OpenGL context (Mesa under Xvfb).
class TestSlideCarousel : public QObject {
    Q_OBJECT

private slots:
    // If Loaded throws here, the whole run fails with the error's text before any other test runs.
    void initTestCase();
    void lightWhichSelectsOneOfEight_data();
    void lightWhichSelectsOneOfEight();
    void disabledLightIsOnlySwitchedOff();
    void defaultTransformLeavesTheMatrixAlone();
    void resizeViewportAnswersWhetherTheWindowGrew();
    void pendingErrorIsRaisedWithItsTag();
    void carouselTurnsAndBuildsEachSlotOnce();

private:
    // A shown OpenGL widget with a component made ready in its context.
    struct Surface {
        QOpenGLWidget widget;
        TOpenGL* gl = nullptr;
        // The order matters: the widget must be exposed before Loaded, and its context must be
        // current before contextReady. resizeViewportAnswersWhetherTheWindowGrew shows
        // ResizeViewport answering false before these steps.
        Surface()
        {
            gl = new TOpenGL(&widget);
            widget.resize(200, 150);
            widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&widget));
            gl->Loaded();
            widget.makeCurrent();
            gl->contextReady();
        }
    };
};

void TestSlideCarousel::initTestCase()
{
    QOpenGLWidget probe;
    TOpenGL component(&probe);
    try {
        component.Loaded();
    } catch (const OpenGLError& error) {
        QFAIL(qPrintable(QStringLiteral("no OpenGL under this display: ") + error.text()));
    }
    // The defaults of a fresh component.
    TOpenGL fresh;
    // The flags are bits combined with OR. flag(Generic_Accelerated) is 4096, bit 12.
    QCOMPARE(fresh.pfdFlags, quint16(TOpenGL::flag(TOpenGL::Draw_To_Window) |
                                     TOpenGL::flag(TOpenGL::Support_OpenGL)));
    QCOMPARE(TOpenGL::flag(TOpenGL::Generic_Accelerated), quint16(4096));
    QCOMPARE(fresh.Enable, TOpenGL::depthTest | TOpenGL::cullFace);
    QCOMPARE(fresh.prxNear, 2.0);
    QCOMPARE(fresh.prxFar, 9.0);
    QCOMPARE(fresh.DepthBits, 32);
    // A component built without an owner widget answers false.
    QVERIFY(!fresh.ResizeViewport()); // no owner
}

void TestSlideCarousel::lightWhichSelectsOneOfEight_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("selected");
    // Values 0 to 7 are kept as given. Anything else, such as 8 or 200, selects light 0.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("5") << 5 << 5;
    QTest::newRow("7") << 7 << 7;
    QTest::newRow("8") << 8 << 0;
    QTest::newRow("200") << 200 << 0;
}

void TestSlideCarousel::lightWhichSelectsOneOfEight()
{
    QFETCH(int, which);
    QFETCH(int, selected);
    Surface surface;
    TLight light;
    light.setWhich(quint8(which));
    QCOMPARE(int(light.Which()), selected);
    light.Enabled = true;
    light.DiffuseGreen = 0.5f;
    light.Apply();
    QOpenGLFunctions_1_1* gl = OpenGL11();
    // OpenGL numbers its lights consecutively, so GL_LIGHT0 + n addresses light n.
    QVERIFY(gl->glIsEnabled(GL_LIGHT0 + selected));
    GLfloat diffuse[4];
    gl->glGetLightfv(GL_LIGHT0 + selected, GL_DIFFUSE, diffuse);
    QCOMPARE(diffuse[1], 0.5f);
    QCOMPARE(diffuse[3], 0.0f); // alpha is always 0
}

void TestSlideCarousel::disabledLightIsOnlySwitchedOff()
{
    Surface surface;
    QOpenGLFunctions_1_1* gl = OpenGL11();
    // The ambient colour is preset to known values so the test can see that Apply on a disabled
    // light leaves it unchanged.
    const GLfloat before[] = {0.25f, 0.5f, 0.75f, 1};
    gl->glLightfv(GL_LIGHT3, GL_AMBIENT, before);
    gl->glEnable(GL_LIGHT3);
    TLight light;
    light.setWhich(3);
    light.AmbientRed = 1;
    light.Enabled = false;
    light.Apply();
    QVERIFY(!gl->glIsEnabled(GL_LIGHT3));
    GLfloat ambient[4];
    gl->glGetLightfv(GL_LIGHT3, GL_AMBIENT, ambient);
    // Red stays 0.25 despite AmbientRed = 1: a disabled light is switched off and nothing else is
    // written.
    QCOMPARE(ambient[0], 0.25f);
}

void TestSlideCarousel::defaultTransformLeavesTheMatrixAlone()
{
    Surface surface;
    QOpenGLFunctions_1_1* gl = OpenGL11();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gl->glTranslatef(1, 2, 3);
    // These are the model-view matrix before Paint, inside OnPaint and after Paint returns. All
    // three must be equal.
    GLfloat outside[16], inside[16], after[16];
    gl->glGetFloatv(GL_MODELVIEW_MATRIX, outside);
    TTransform transform;
    bool painted = false;
    transform.OnPaint = [&](TTransform* sender) {
        QCOMPARE(sender, &transform);
        painted = true;
        gl->glGetFloatv(GL_MODELVIEW_MATRIX, inside);
        gl->glRotatef(45, 0, 0, 1); // undone by the transform
    };
    transform.Paint();
    QVERIFY(painted);
    gl->glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(inside[i], outside[i]);
        QCOMPARE(after[i], outside[i]);
    }
    // A translated one draws in its own coordinates.
    transform.TranZ = -4;
    transform.OnPaint = [&](TTransform*) { gl->glGetFloatv(GL_MODELVIEW_MATRIX, inside); };
    transform.Paint();
    QCOMPARE(inside[14], outside[14] - 4);
}

void TestSlideCarousel::resizeViewportAnswersWhetherTheWindowGrew()
{
    auto widget = std::make_unique<QOpenGLWidget>();
    auto* gl = new TOpenGL(widget.get());
    widget->resize(200, 150);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QVERIFY(!gl->ResizeViewport()); // not ready yet
    gl->Loaded();
    widget->makeCurrent();
    gl->contextReady();
    // Answers true only when the size is unchanged or has shrunk, and false on the first call. The
    // steps below go 200x150 to 180x150 (shrunk, true), then 180x160 (taller, false), then 190x120
    // (wider though shorter, false).
    QVERIFY(!gl->ResizeViewport()); // the first call on a window that is not empty
    QVERIFY(gl->ResizeViewport());  // unchanged
    widget->resize(180, 150);
    QVERIFY(gl->ResizeViewport()); // shrunk
    widget->resize(180, 160);
    QVERIFY(!gl->ResizeViewport()); // grew in height
    widget->resize(190, 120);
    QVERIFY(!gl->ResizeViewport()); // grew in width
    GLint viewport[4];
    OpenGL11()->glGetIntegerv(GL_VIEWPORT, viewport);
    // The viewport is set in device pixels, so its width is 190 times the device pixel ratio.
    QCOMPARE(viewport[2], int(190 * widget->devicePixelRatioF()));
    // Once the owner's context is gone, nothing is asked of OpenGL.
    gl->ReleaseContext();
    QVERIFY(!gl->ResizeViewport());
}

void TestSlideCarousel::pendingErrorIsRaisedWithItsTag()
{
    Surface surface;
    OpenGL11()->glEnable(0x7fff); // not a capability: GL_INVALID_ENUM
    try {
        // ResizeViewport reads the pending error under its tag "Smaller". The text joins "Error
        // in", the tag, a carriage return and OpenGL's own message.
        surface.gl->ResizeViewport();
        QFAIL("no error was raised");
    } catch (const OpenGLError& error) {
        QCOMPARE(error.text(), QStringLiteral("Error in Smaller\rinvalid enumerant"));
    }
    // One call reads one error: none is left.
    surface.gl->CheckError(QStringLiteral("FormPaint"));
    QVERIFY(TOpenGL::takePendingErrors().isEmpty());
}

void TestSlideCarousel::carouselTurnsAndBuildsEachSlotOnce()
{
    UserSession user;
    writeContacts(6);
    user.start();
    user.showPage(QStringLiteral("TabSheetSlideShow"));
    user.click(QStringLiteral("RadioGroupClassicOrAnimationItem1"));
    // Row 1 is contact 2, which stands at the centre when the show opens.
    user.selectRow(1);
    duringShow(user, [&](TFormSlideShow& show) {
        QVERIFY(show.carouselAvailable());
        SlideScene* scene = show.scene();
        QVERIFY(scene->isVisible());
        QVERIFY(!show.findChild<QWidget*>(QStringLiteral("Image1"))->isVisible());
        QVERIFY(!show.windowTitle().contains(QStringLiteral("S=Stretch")));
        auto* title = show.findChild<QLabel*>(QStringLiteral("LabelTituloEmAnimated"));
        QVERIFY(title->isVisible());
        QCOMPARE(title->text(), contactName(2));
        // The strip's logo, and offsets -1 to +3 of the second contact: five slots, two
        // textures each.
        QCOMPARE(scene->texturesBuilt(), 1 + 10);
        QVERIFY(!scene->carousel.slot(-2).filled());

        QList<float> angles;
        QImage midTurn;
        show.transitionStepped = [&](int step) {
            angles << scene->carousel.CarouselAngle;
            if (step == 25)
                midTurn = scene->grabFramebuffer();
        };
        QTest::keyClick(&show, Qt::Key_Right);
        // This turn logs 100 steps and moves the angle 0.6 degrees per step, starting from -0.6
        // and ending back at 0.
        QCOMPARE(angles.size(), 100);
        QVERIFY(qAbs(angles.first() + 0.6f) < 1e-3f);
        QVERIFY(qAbs(angles.last()) < 1e-3f);
        // Only the contact entering at the far end was built.
        QCOMPARE(scene->texturesBuilt(), 1 + 12);
        QCOMPARE(title->text(), contactName(3));
        QVERIFY(!midTurn.isNull());
        // The centre pixel mid-turn differs from the flat colour (242, 242, 242), so the scene was
        // drawn during the turn.
        QVERIFY(midTurn.pixelColor(midTurn.width() / 2, midTurn.height() / 2) !=
                QColor(242, 242, 242));

        angles.clear();
        QTest::keyClick(&show, Qt::Key_Left);
        QCOMPARE(angles.size(), 100);
        // The backward turn starts on the positive side, mirroring the forward turn's start at
        // -0.6.
        QVERIFY(angles.first() > 0);
        QCOMPARE(scene->texturesBuilt(), 1 + 12); // back to slots already built
        QCOMPARE(title->text(), contactName(2));
        // The hook is cleared before the body returns, because it captures locals that are about
        // to go out of scope.
        show.transitionStepped = {};
    });
}

QTEST_MAIN(TestSlideCarousel)
#include "tst_SlideCarousel.moc"
