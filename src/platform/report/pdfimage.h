// Pictures as the report's PDF writer stores them: a JPEG as the bytes it was read from where every
// reader decodes them whole, other pictures compressed without loss with their transparency beside
// them, and either no finer than the page can show where it is drawn.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSizeF>

namespace report {

// Reads a picture from `path`; one read from a JPEG file keeps the file's bytes with it, so that a
// PDF may hold them as they are. False when the file is no picture.
bool LoadPicture(QImage& image, const QString& path);

}  // namespace report

namespace report::pdf {

// The finest a picture is stored at, in pixels per inch of the page.
inline constexpr double kMaxPpi = 300;

// The pixel size a part of `part` pixels is stored at when drawn `target` twips large.
QSize StoredSize(QSize part, QSizeF target);

struct ImageData {
    QByteArray dict;    // the image dictionary's entries but its length and filter
    QByteArray data;
    bool compress;      // to be written with FlateDecode; a JPEG is stored as it is
    QByteArray alpha;   // the soft mask's grey samples, same size; empty when opaque
};

// The `source` part of `image` at `size` pixels.
ImageData EncodeImage(const QImage& image, QRect source, QSize size);

}  // namespace report::pdf
