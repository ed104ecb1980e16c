#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QSurfaceFormat>
#include <functional>
#include <stdexcept>

class QOpenGLFunctions_1_1;
class QOpenGLWidget;

// An error OpenGL reported, or a step of making the rendering context that failed.
class OpenGLError : public std::runtime_error {
public:
    explicit OpenGLError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The OpenGL 1.1 entry points of the current context, bound by name; null when the context
// lacks any of them, so that nothing calls an entry point that is not there.
QOpenGLFunctions_1_1* OpenGL11();
// The GLU text of an OpenGL error code.
QString OpenGLErrorText(unsigned code);

// Gives its owner, an OpenGL widget, a rendering context with the requested format,
// projection, clear colour and capabilities; checks for OpenGL errors. Non-visual.
class TOpenGL : public QObject {
    Q_OBJECT
public:
    // Pixel-format flags, each the bit 2^n of its member number n.
    enum TPFDFlag {
        DoubleBuffer,
        Stereo,
        Draw_To_Window,
        Draw_To_Bitmap,
        Support_GDI,
        Support_OpenGL,
        Generic_Format,
        Need_Palette,
        Need_System_Palette,
        Swap_Exchange,
        Swap_Copy,
        Swap_Layer_Buffers,
        Generic_Accelerated
    };
    static constexpr quint16 flag(TPFDFlag member) { return quint16(1u << member); }
    enum TPFDPixelType { RGBA, ColorIndex };
    enum TProjection { Orthographic, Perspective };
    enum TEnable { depthTest = 1, cullFace = 2, Lighting = 4 };

    explicit TOpenGL(QOpenGLWidget* owner = nullptr);

    quint16 pfdFlags = flag(Draw_To_Window) | flag(Support_OpenGL);
    TPFDPixelType PixelType = RGBA;
    TProjection Projection = Perspective;
    int Enable = depthTest | cullFace;
    float ClearRed = 0, ClearGreen = 0, ClearBlue = 0;
    double prxLeft = -1, prxRight = 1, prxBottom = -1, prxTop = 1, prxNear = 2, prxFar = 9;
    int ColorBits = 24, DepthBits = 32, StencilBits = 0;

    // The surface format the settings ask for; the owner widget is given it before it shows.
    QSurfaceFormat requestedFormat() const;

    // Makes sure a context of the requested format can be had, raising OpenGLError with the
    // failed step's text ("ChoosePixelFormat failed ", "SetPixelFormat failed ",
    // "wglCreateContext failed ", "wglMakeCurrent failed " and the platform's last error
    // number).
    void Loaded();
    // In the owner's own context once it exists (its initializeGL): switches on the
    // capabilities, sets the projection and the clear colour, checks with the tag "Loaded",
    // and marks the component ready.
    void contextReady();
    bool ready() const { return m_ready; }
    // The text of the step that failed in Loaded; empty when none did.
    const QString& loadError() const { return m_loadError; }

    // Sets the viewport to the owner's client size; answers true when neither side grew since
    // the last call. False without touching OpenGL when there is no owner or no context.
    bool ResizeViewport();
    // Raises OpenGLError "Error in <tag>\r<GLU text>" for one pending OpenGL error.
    void CheckError(const QString& tag);
    // The owner's frame is composed after its paint: answers whether there is one to show.
    bool Swap();
    // The owner is going: no context any more.
    void ReleaseContext();

    // Reads the pending OpenGL errors of the current context, one by one, until none is left.
    static QStringList takePendingErrors();

private:
    QOpenGLWidget* m_owner;
    bool m_ready = false;
    QString m_loadError;
    QSize m_lastClient{0, 0};
};

// Wraps drawing code in a model-view transformation: translation, rotation about an axis,
// scale, then the paint event, leaving the matrix as it found it.
class TTransform : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    float TranX = 0, TranY = 0, TranZ = 0;
    float AxisX = 0, AxisY = 0, AxisZ = 0;
    float Angle = 0;
    float ScaleX = 1, ScaleY = 1, ScaleZ = 1;
    std::function<void(TTransform*)> OnPaint;

    void Paint();
};

// One OpenGL light.
class TLight : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // 1 to 7 select GL_LIGHT1 to GL_LIGHT7, anything else GL_LIGHT0.
    void setWhich(quint8 which) { m_which = which >= 1 && which <= 7 ? which : 0; }
    quint8 Which() const { return m_which; }
    float Cutoff = 0;
    float AmbientRed = 0, AmbientGreen = 0, AmbientBlue = 0;
    float DiffuseRed = 0, DiffuseGreen = 0, DiffuseBlue = 0;
    float SpecularRed = 0, SpecularGreen = 0, SpecularBlue = 0;
    bool Direction = false, Position = false, Spotlight = false, Enabled = false;

    void Apply();

private:
    quint8 m_which = 0;
};
