#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Windows metafiles (WMF) drawn through libwmf, and enhanced metafiles (EMF), told apart by
// their header, converted to SVG by libemf2svg and drawn by Qt SVG.

// The metafile's size in pixels at 96 dots per inch; empty when it cannot be read.
QSize MetafileSize(const QByteArray& metafile);

// The metafile drawn stretched over a bitmap of that size, on white; null when it cannot be
// drawn.
QImage RenderMetafile(const QByteArray& metafile, const QSize& size);
