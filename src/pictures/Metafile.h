#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Windows metafiles (WMF) drawn through libwmf; enhanced metafiles (EMF) have no renderer
// here and answer as unreadable.

// The metafile's size in pixels at 96 dots per inch; empty when it cannot be read.
QSize MetafileSize(const QByteArray& metafile);

// The metafile drawn stretched over a bitmap of that size, on white; null when it cannot be
// drawn.
QImage RenderMetafile(const QByteArray& metafile, const QSize& size);
