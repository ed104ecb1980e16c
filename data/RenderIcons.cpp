// Draws the application icon's SVG as the PNGs of the usual icon sizes:
//   veltrano_icon_renderer icon.svg output-directory 16 32 ...
// writes output-directory/<size>/veltrano-contact-manager.png for each size.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Setting this before QGuiApplication is built lets rendering run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The arguments needed are the program, the SVG, the output directory and at least one size;
    // missing any of them exits with 2.
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: %s icon.svg output-directory size...\n", argv[0]);
        return 2;
    }
    QSvgRenderer icon(arguments[1]);
    if (!icon.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    // The PNG name comes from the SVG's complete base name; for example, "app.icon.svg" gives
    // "app.icon.png".
    const QString name = QFileInfo(arguments[1]).completeBaseName() + QStringLiteral(".png");
    for (const QString& sizeText : arguments.mid(3)) {
        const int size = sizeText.toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // The image is filled with transparency first, so areas the SVG leaves untouched stay
        // transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The whole SVG is drawn scaled to fill the image.
        icon.render(&painter);
        painter.end();
        // Each subdirectory is named by the size text exactly as given.
        const QDir directory(arguments[2] + QLatin1Char('/') + sizeText);
        // The first failure stops the loop, and any sizes already written stay on disk.
        if (!QDir().mkpath(directory.path()) || !image.save(directory.filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(directory.filePath(name)));
            return 1;
        }
    }
    return 0;
}
