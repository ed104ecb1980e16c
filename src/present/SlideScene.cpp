/*
 * Draws the contact carousel in a QOpenGLWidget. The constructor configures the OpenGL1,
 * TransformLight, TransformCube and Light1 members and hooks their paint callbacks. initializeGL
 * sets texture and lighting state, then uploads the logo and any pictures queued before the
 * context existed. paintGL clears the frame and paints TransformLight, then TransformCube.
 * buildSlot turns a SlidePictures pair into one slot's two textures, or parks it in m_waiting, and
 * freeSlot deletes them again.
 */
#include "SlideScene.h"

#include "PresentLog.h"
#include "SlidePictures.h"

#include <QOpenGLFunctions_1_1>
#include <cmath>

SlideScene::SlideScene(QWidget* parent)
    : QOpenGLWidget(parent), OpenGL1(this), TransformLight(this), TransformCube(this), Light1(this)
{
    setObjectName(QStringLiteral("OpenGL1"));
    OpenGL1.pfdFlags =
        TOpenGL::flag(TOpenGL::DoubleBuffer) | TOpenGL::flag(TOpenGL::Draw_To_Window) |
        TOpenGL::flag(TOpenGL::Draw_To_Bitmap) | TOpenGL::flag(TOpenGL::Support_OpenGL);
    OpenGL1.PixelType = TOpenGL::RGBA;
    OpenGL1.Projection = TOpenGL::Perspective;
    OpenGL1.prxNear = 1;
    OpenGL1.prxFar = 11;
    OpenGL1.Enable = TOpenGL::depthTest | TOpenGL::cullFace;
    OpenGL1.ClearRed = OpenGL1.ClearGreen = OpenGL1.ClearBlue = 0.95f;
    setFormat(OpenGL1.requestedFormat());

    TransformCube.TranX = -1;
    TransformCube.TranZ = -4;
    Light1.setWhich(1);
    Light1.AmbientRed = Light1.AmbientGreen = Light1.AmbientBlue = 1;
    Light1.DiffuseRed = Light1.DiffuseGreen = Light1.DiffuseBlue = 1;
    Light1.SpecularRed = Light1.SpecularGreen = Light1.SpecularBlue = 1;
    Light1.Direction = true;
    Light1.Position = true;
    Light1.Enabled = true;
    TransformLight.OnPaint = [this](TTransform*) { Light1.Apply(); };
    TransformCube.OnPaint = [this](TTransform*) { TransformCubePaint(); };
    // Lets the carousel release a slot's textures through freeSlot, which uses this widget's
    // OpenGL functions.
    carousel.freeSlot = [this](CarouselSlot& slot) { freeSlot(slot); };
}

SlideScene::~SlideScene()
{
    // Without a valid context initializeGL never ran and no texture exists, so nothing is deleted;
    // otherwise the context is made current first, because textures belong to it.
    if (!isValid())
        return;
    makeCurrent();
    carousel.clear();
    if (QOpenGLFunctions_1_1* gl = OpenGL11(); gl && m_logoTexture) {
        const GLuint logo = m_logoTexture;
        gl->glDeleteTextures(1, &logo);
    }
    doneCurrent();
}

void SlideScene::setLogo(const QImage& logo)
{
    // Only the 128-pixel square is kept, and initializeGL is the one place that turns it into
    // m_logoTexture, so a logo set after the context exists is not drawn.
    m_logo = SlideSquare(logo, 128);
}

void SlideScene::initializeGL()
{
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl) {
        qCWarning(lcPresent) << "The carousel's context lacks the OpenGL 1.1 entry points";
        return;
    }
    try {
        OpenGL1.contextReady();
    } catch (const OpenGLError& error) {
        qCWarning(lcPresent) << "The carousel's context reported an error:" << error.text();
        return;
    }
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    carousel.Z = 3;
    if (!m_logo.isNull())
        m_logoTexture = makeTexture(m_logo);
    // Uploads the pictures buildSlot queued before the context existed: index k + Reach maps
    // offset -Reach to 0 and offset 0 to Reach, the same layout buildSlot fills.
    for (int k = -Carousel::Reach; k <= Carousel::Reach; ++k) {
        if (auto& waiting = m_waiting[size_t(k + Carousel::Reach)]) {
            CarouselSlot& slot = carousel.slot(k);
            slot.small = makeTexture(waiting->small);
            slot.large = makeTexture(waiting->large);
            waiting.reset();
        }
    }
}

void SlideScene::resizeGL(int, int)
{
    try {
        OpenGL1.ResizeViewport();
    } catch (const OpenGLError& error) {
        qCWarning(lcPresent) << error.text();
    }
}

void SlideScene::paintGL()
{
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl || !usable())
        return;
    // The widget's frame buffer starts each frame with its own viewport.
    OpenGL1.ResizeViewport();
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glMatrixMode(GL_MODELVIEW);
    TransformLight.Paint();
    TransformCube.Paint();
    OpenGL1.Swap();
    try {
        OpenGL1.CheckError(QStringLiteral("FormPaint"));
    } catch (const OpenGLError& error) {
        qCWarning(lcPresent) << "The carousel's frame reported an error:" << error.text();
    }
}

unsigned SlideScene::makeTexture(const QImage& picture)
{
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl || picture.isNull())
        return 0;
    // The upload declares GL_RGB with unsigned bytes, so every picture is first converted to three
    // bytes a pixel.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Rows are tightly packed at these widths; upload them one by one otherwise.
    if (rgb.bytesPerLine() == rgb.width() * 3) {
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, rgb.width(), rgb.height(), 0, GL_RGB,
                         GL_UNSIGNED_BYTE, rgb.constBits());
    } else {
        // QImage pads each row to a multiple of four bytes: a 130-pixel row holds 390 bytes of
        // pixels in 392. The rows are therefore copied without the padding. At 128 pixels the 384
        // bytes are already a multiple of four, so the first branch uploads directly.
        QByteArray packed;
        packed.reserve(rgb.width() * 3 * rgb.height());
        for (int y = 0; y < rgb.height(); ++y)
            packed.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, rgb.width(), rgb.height(), 0, GL_RGB,
                         GL_UNSIGNED_BYTE, packed.constData());
    }
    ++m_texturesBuilt;
    return texture;
}

void SlideScene::buildSlot(int offset, const SlidePictures& pictures)
{
    // No context yet: the pair waits in m_waiting for initializeGL, replacing any pair queued
    // earlier for the same offset. The offset must lie in -Reach..Reach to index the array.
    if (!isValid()) {
        m_waiting[size_t(offset + Carousel::Reach)] = pictures;
        return;
    }
    if (!usable())
        return;
    makeCurrent();
    CarouselSlot& slot = carousel.slot(offset);
    // The slot's previous textures are deleted first, so rebuilding a slot does not keep the old
    // ones alive.
    freeSlot(slot);
    slot.small = makeTexture(pictures.small);
    slot.large = makeTexture(pictures.large);
    doneCurrent();
}

void SlideScene::clearSlots()
{
    for (auto& waiting : m_waiting)
        waiting.reset();
    if (!isValid())
        return;
    makeCurrent();
    carousel.clear();
    doneCurrent();
}

void SlideScene::freeSlot(CarouselSlot& slot)
{
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl)
        return;
    // Each id is zeroed after deletion, so a second free deletes nothing and drawing sees no
    // texture.
    for (unsigned* texture : {&slot.small, &slot.large}) {
        if (*texture) {
            const GLuint id = *texture;
            gl->glDeleteTextures(1, &id);
            *texture = 0;
        }
    }
}

// Draws a square of half-side H centred on (x, y), with its textured front at z + H facing +z.
// When D is not zero, four untextured grey sides reach D back from the front. With H 0.72, z -7
// and D 0.4, the front is at -6.28 and the back edge at -6.68. Nothing is drawn for texture 0.
void SlideScene::DrawPictureBox(unsigned texture, float D, float H, float z, float y, float x)
{
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl || texture == 0)
        return;
    const float front = z + H;
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glEnable(GL_TEXTURE_2D);
    gl->glColor3f(1, 1, 1);
    gl->glBegin(GL_QUADS);
    gl->glNormal3f(0, 0, 1);
    // The bitmap's first row is its top: it goes to the top of the face.
    gl->glTexCoord2f(0, 1);
    gl->glVertex3f(x - H, y - H, front);
    gl->glTexCoord2f(1, 1);
    gl->glVertex3f(x + H, y - H, front);
    gl->glTexCoord2f(1, 0);
    gl->glVertex3f(x + H, y + H, front);
    gl->glTexCoord2f(0, 0);
    gl->glVertex3f(x - H, y + H, front);
    gl->glEnd();
    if (D != 0) {
        const float back = front - D;
        gl->glDisable(GL_TEXTURE_2D);
        gl->glColor3f(0.6f, 0.6f, 0.6f);
        gl->glBegin(GL_QUADS);
        // Top, bottom, left and right sides, each wound to face outwards.
        gl->glVertex3f(x - H, y + H, front);
        gl->glVertex3f(x + H, y + H, front);
        gl->glVertex3f(x + H, y + H, back);
        gl->glVertex3f(x - H, y + H, back);
        gl->glVertex3f(x - H, y - H, back);
        gl->glVertex3f(x + H, y - H, back);
        gl->glVertex3f(x + H, y - H, front);
        gl->glVertex3f(x - H, y - H, front);
        gl->glVertex3f(x - H, y - H, back);
        gl->glVertex3f(x - H, y - H, front);
        gl->glVertex3f(x - H, y + H, front);
        gl->glVertex3f(x - H, y + H, back);
        gl->glVertex3f(x + H, y - H, front);
        gl->glVertex3f(x + H, y - H, back);
        gl->glVertex3f(x + H, y + H, back);
        gl->glVertex3f(x + H, y + H, front);
        gl->glEnd();
        // Back to white because GL_MODULATE multiplies the next textured face by the current
        // colour.
        gl->glColor3f(1, 1, 1);
    }
    gl->glDisable(GL_TEXTURE_2D);
}

// The strip is drawn before the rotation by the carousel's angle, so it stays level while the drum
// turns. Each glPushMatrix and glPopMatrix pair keeps one picture's translation and turn from
// reaching the next.
void SlideScene::TransformCubePaint()
{
    QOpenGLFunctions_1_1* gl = OpenGL11();
    if (!gl)
        return;
    const float angle = carousel.CarouselAngle;
    gl->glTranslatef(1, 0, 0);
    // Positions i = -2..2 put the small pictures at x = 3 * i, so -6, -3, 3 and 6, with the logo
    // in the middle; an empty slot leaves its place blank.
    for (int i = -2; i <= 2; ++i) {
        gl->glPushMatrix();
        if (i == 0) {
            gl->glTranslatef(0, -9.25f, 0);
            DrawPictureBox(m_logoTexture, 0, 0.8f, -7, 0, 0);
        } else if (carousel.slot(i).filled()) {
            // Small pictures sink as the drum turns: at rest they sit at -9.5, and at an angle of
            // 30 they drop to -12.
            gl->glTranslatef(0, -9.5f - std::fabs(angle) / 12, 0);
            DrawPictureBox(carousel.slot(i).small, 0.4f, 0.72f, -7, 0, 3.0f * i);
        }
        gl->glPopMatrix();
    }
    gl->glTranslatef(carousel.X, 0, 0);
    gl->glRotatef(-angle, 0, 1, 0);
    gl->glPushMatrix();
    // The previous and next contacts' faces stand 3 to either side at depth Z, turned by 60 and
    // -60 degrees; the current one is drawn last at Z - 1.728.
    gl->glTranslatef(-3, 0, carousel.Z);
    gl->glRotatef(60, 0, 1, 0);
    DrawPictureBox(carousel.slot(-1).large, 0, 1.2f, 0, 0, 0);
    gl->glPopMatrix();
    gl->glPushMatrix();
    gl->glTranslatef(3, 0, carousel.Z);
    gl->glRotatef(-60, 0, 1, 0);
    DrawPictureBox(carousel.slot(1).large, 0, 1.2f, 0, 0, 0);
    gl->glPopMatrix();
    gl->glPushMatrix();
    gl->glTranslatef(0, 0, carousel.Z - 1.728f);
    DrawPictureBox(carousel.slot(0).large, 0, 1.2f, 0, 0, 0);
    gl->glPopMatrix();
}
