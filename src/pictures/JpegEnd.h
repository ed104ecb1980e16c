#pragma once

#include <QByteArray>

// Whether the bytes begin as a JPEG stream does (a start-of-image marker and another marker).
bool LooksLikeJpeg(const QByteArray& bytes);

// Whether a JPEG stream runs to its end-of-image marker. The segments are walked by their
// lengths and the scans byte by byte, so an embedded thumbnail's end marker does not count,
// and bytes after the end marker are allowed. A stream cut short answers false; the image
// readers decode such a stream into a picture grey below the cut.
bool JpegReachesItsEnd(const QByteArray& bytes);
