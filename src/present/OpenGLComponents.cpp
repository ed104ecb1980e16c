/*
 * Drives legacy OpenGL 1.1 state for a widget. TOpenGL checks in Loaded that a context with the
 * requested format can be made at all. Once the widget's context is current, contextReady sets
 * depth test, culling, lighting, projection and clear colour, and ResizeViewport afterwards keeps
 * the viewport sized. TTransform wraps a paint callback in its own model-view matrix, and TLight
 * sets one fixed-function light. All of them reach OpenGL through whatever context is current; GL
 * errors are raised as OpenGLError exceptions.
 */
#include "OpenGLComponents.h"

#include "PresentLog.h"

#include <GL/glu.h>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QOpenGLWidget>
#include <cerrno>

QOpenGLFunctions_1_1* OpenGL11()
{
    // Null when no context is current. The drawing calls take that as nothing to do; Loaded takes
    // it as failure.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context);
}

QString OpenGLErrorText(unsigned code)
{
    // gluErrorString answers null for codes it does not know, so such codes are shown by number.
    const GLubyte* text = gluErrorString(GLenum(code));
    return text ? QString::fromLatin1(reinterpret_cast<const char*>(text))
                : QStringLiteral("unknown error %1").arg(code);
}

TOpenGL::TOpenGL(QOpenGLWidget* owner) : QObject(owner), m_owner(owner)
{
    // When the widget is destroyed, this object forgets it and stops counting as ready, so later
    // calls do nothing.
    if (owner)
        connect(owner, &QObject::destroyed, this, &TOpenGL::ReleaseContext);
}

QSurfaceFormat TOpenGL::requestedFormat() const
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior((pfdFlags & flag(DoubleBuffer)) ? QSurfaceFormat::DoubleBuffer
                                                           : QSurfaceFormat::SingleBuffer);
    format.setStereo(pfdFlags & flag(Stereo));
    // Example: ColorBits of 24 or more asks for 8 bits per channel, 16 asks for 5, and anything
    // under 15 asks for 4.
    const int channel = ColorBits >= 24 ? 8 : ColorBits >= 15 ? 5 : 4;
    format.setRedBufferSize(channel);
    format.setGreenBufferSize(channel);
    format.setBlueBufferSize(channel);
    format.setDepthBufferSize(DepthBits);
    format.setStencilBufferSize(StencilBits);
    return format;
}

void TOpenGL::Loaded()
{
    m_ready = false;
    m_loadError.clear();
    if (!m_owner)
        return;
    const auto fail = [this](const char* step) {
        // The message is the step's text followed by errno's value, and it stays in m_loadError
        // after the throw.
        m_loadError = QString::fromLatin1(step) + QString::number(errno);
        qCWarning(lcPresent) << "No OpenGL context:" << m_loadError;
        throw OpenGLError(m_loadError);
    };
    // Each step's number is its own, not one left over from earlier work.
    errno = 0;
    // The surface and context made here are local and go away on return; only whether they could
    // be made remains.
    QOffscreenSurface surface;
    surface.setFormat(requestedFormat());
    surface.create();
    if (!surface.isValid())
        fail("ChoosePixelFormat failed ");
    // This platform has no colour-index visuals.
    if (PixelType != RGBA || !(pfdFlags & flag(Support_OpenGL)))
        fail("SetPixelFormat failed ");
    QOpenGLContext context;
    context.setFormat(requestedFormat());
    if (!context.create())
        fail("wglCreateContext failed ");
    if (!context.makeCurrent(&surface))
        fail("wglMakeCurrent failed ");
    const bool bound = OpenGL11() != nullptr;
    // The trial context is released before any failure is thrown, so it is not left current.
    context.doneCurrent();
    if (!bound)
        fail("wglCreateContext failed ");
}

void TOpenGL::contextReady()
{
    QOpenGLFunctions_1_1* gl = OpenGL11();
    // After a failed Loaded, m_loadError is set, so the widget's context is never configured and
    // m_ready stays false.
    if (!m_owner || !gl || !m_loadError.isEmpty())
        return;
    if (Enable & depthTest)
        gl->glEnable(GL_DEPTH_TEST);
    if (Enable & cullFace)
        gl->glEnable(GL_CULL_FACE);
    if (Enable & Lighting)
        gl->glEnable(GL_LIGHTING);
    gl->glMatrixMode(GL_PROJECTION);
    if (Projection == Perspective)
        gl->glFrustum(prxLeft, prxRight, prxBottom, prxTop, prxNear, prxFar);
    else
        gl->glOrtho(prxLeft, prxRight, prxBottom, prxTop, prxNear, prxFar);
    gl->glClearColor(ClearRed, ClearGreen, ClearBlue, 1);
    // A GL error raised by these settings throws before m_ready is set, which leaves the object
    // not ready.
    CheckError(QStringLiteral("Loaded"));
    m_ready = true;
}

bool TOpenGL::ResizeViewport()
{
    if (!m_owner || !m_ready)
        return false;
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl)
        return false;
    const QSize client = m_owner->size();
    const qreal ratio = m_owner->devicePixelRatioF();
    // The viewport is in device pixels: a 400 × 300 widget at ratio 2 gets 800 × 600.
    gl->glViewport(0, 0, int(client.width() * ratio), int(client.height() * ratio));
    CheckError(QStringLiteral("Smaller"));
    // True when neither side grew since the previous call's size.
    const bool notLarger =
        client.width() <= m_lastClient.width() && client.height() <= m_lastClient.height();
    m_lastClient = client;
    return notLarger;
}

void TOpenGL::CheckError(const QString& tag)
{
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl)
        return;
    const GLenum code = gl->glGetError();
    if (code != GL_NO_ERROR)
        throw OpenGLError(QStringLiteral("Error in ") + tag + QLatin1Char('\r') +
                          OpenGLErrorText(code));
}

bool TOpenGL::Swap()
{
    // Nothing is swapped here; the answer only tells whether the widget still has a usable context
    // and setup finished.
    return m_ready && m_owner && m_owner->isValid();
}

void TOpenGL::ReleaseContext()
{
    m_owner = nullptr;
    m_ready = false;
}

QStringList TOpenGL::takePendingErrors()
{
    QStringList texts;
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl)
        return texts;
    // An error flag per kind at most; the bound keeps a broken driver from looping.
    for (int i = 0; i < 16; ++i) {
        const GLenum code = gl->glGetError();
        if (code == GL_NO_ERROR)
            break;
        texts << OpenGLErrorText(code);
    }
    return texts;
}

void TTransform::Paint()
{
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl)
        return;
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPushMatrix();
    // With translate, rotate, scale in this order, the callback's drawing is scaled first, then
    // rotated about the axis, then moved.
    gl->glTranslatef(TranX, TranY, TranZ);
    gl->glRotatef(Angle, AxisX, AxisY, AxisZ);
    gl->glScalef(ScaleX, ScaleY, ScaleZ);
    if (OnPaint)
        OnPaint(this);
    // The mode is set again in case the callback changed it, so that the pop undoes the model-view
    // push above.
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPopMatrix();
}

void TLight::Apply()
{
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl)
        return;
    // m_which counts lights from GL_LIGHT0.
    const GLenum light = GL_LIGHT0 + m_which;
    if (!Enabled) {
        gl->glDisable(light);
        return;
    }
    gl->glEnable(light);
    if (Position) {
        // OpenGL transforms the position by the current model-view matrix, so the light sits at
        // that matrix's origin.
        const GLfloat origin[] = {0, 0, 0, 1};
        gl->glLightfv(light, GL_POSITION, origin);
    }
    if (Direction) {
        const GLfloat ahead[] = {0, 0, -1};
        gl->glLightfv(light, GL_SPOT_DIRECTION, ahead);
    }
    if (Spotlight)
        gl->glLightf(light, GL_SPOT_CUTOFF, Cutoff);
    const GLfloat ambient[] = {AmbientRed, AmbientGreen, AmbientBlue, 0};
    const GLfloat diffuse[] = {DiffuseRed, DiffuseGreen, DiffuseBlue, 0};
    const GLfloat specular[] = {SpecularRed, SpecularGreen, SpecularBlue, 0};
    gl->glLightfv(light, GL_AMBIENT, ambient);
    gl->glLightfv(light, GL_DIFFUSE, diffuse);
    gl->glLightfv(light, GL_SPECULAR, specular);
}
