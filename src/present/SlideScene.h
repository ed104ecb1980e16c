#pragma once

#include "Carousel.h"
#include "OpenGLComponents.h"
#include "SlidePictures.h"

#include <QImage>
#include <QOpenGLWidget>
#include <array>
#include <optional>

// The carousel drawn with OpenGL: the previous, current and next contacts' pictures on three
// faces of a turning hexagonal drum, with a strip of smaller pictures below.
class SlideScene : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit SlideScene(QWidget* parent = nullptr);
    ~SlideScene() override;

    TOpenGL OpenGL1;
    TTransform TransformLight;
    TTransform TransformCube;
    TLight Light1;
    Carousel carousel;

    // The fixed picture in the middle of the strip.
    void setLogo(const QImage& logo);
    // Gives the slot its two textures from the pictures; counted in texturesBuilt. Before the
    // scene is first shown, the pictures wait for its context.
    void buildSlot(int offset, const SlidePictures& pictures);
    // Frees every slot's textures, and the pictures still waiting.
    void clearSlots();
    int texturesBuilt() const { return m_texturesBuilt; }
    // Whether the scene can draw: a context with the OpenGL 1.1 entry points.
    bool usable() const { return OpenGL1.ready(); }

    void DrawPictureBox(unsigned texture, float D, float H, float z, float y, float x);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void TransformCubePaint();
    unsigned makeTexture(const QImage& picture);
    void freeSlot(CarouselSlot& slot);

    std::array<std::optional<SlidePictures>, 2 * Carousel::Reach + 1> m_waiting;
    QImage m_logo;
    unsigned m_logoTexture = 0;
    int m_texturesBuilt = 0;
};
