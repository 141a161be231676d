#include "platform/report/pdfimage.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

const QString kJpegKey = QStringLiteral("ZelmorJpeg");

struct JpegFrame {
    int width = 0, height = 0, components = 0, precision = 0;
};

// The frame header of a JPEG stream; components 0 when none is found.
JpegFrame Frame(const QByteArray& d) {
    JpegFrame f;
    if (d.size() < 4 || uchar(d[0]) != 0xFF || uchar(d[1]) != 0xD8) return f;
    qsizetype p = 2;
    while (p + 4 <= d.size()) {
        if (uchar(d[p]) != 0xFF) return f;
        const uchar marker = uchar(d[p + 1]);
        if (marker == 0xFF) {
            ++p;
            continue;
        }
        const int length = (uchar(d[p + 2]) << 8) | uchar(d[p + 3]);
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (p + 10 > d.size()) return f;
            f.precision = uchar(d[p + 4]);
            f.height = (uchar(d[p + 5]) << 8) | uchar(d[p + 6]);
            f.width = (uchar(d[p + 7]) << 8) | uchar(d[p + 8]);
            f.components = uchar(d[p + 9]);
            return f;
        }
        if (length < 2) return f;
        p += 2 + length;
    }
    return f;
}

// The JPEG bytes `image` was read from, where they still draw it: same size, no transparency, grey or
// RGB samples; empty otherwise. The report draws loaded pictures as they were read; a picture whose
// pixels were changed at the same size would have to drop the bytes (QImage::setText) itself.
QByteArray JpegOf(const QImage& image) {
    const QString kept = image.text(kJpegKey);
    if (kept.isEmpty() || image.hasAlphaChannel()) return {};
    const QByteArray bytes = QByteArray::fromBase64(kept.toLatin1());
    const JpegFrame f = Frame(bytes);
    // Grey or RGB samples of 8 bits are what a viewer draws as the picture showed (no CMYK).
    if ((f.components != 1 && f.components != 3) || f.precision != 8 || QSize(f.width, f.height) != image.size()) return {};
    return bytes;
}

}  // namespace

bool LoadPicture(QImage& image, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (!image.loadFromData(bytes)) return false;
    if (Frame(bytes).components) image.setText(kJpegKey, QString::fromLatin1(bytes.toBase64()));
    return true;
}

}  // namespace report

namespace report::pdf {

QSize StoredSize(QSize part, QSizeF target) {
    // A little over the finest, so that a picture made for its place is not resampled.
    const double w = std::ceil(std::abs(target.width()) / 1440 * kMaxPpi * 1.05),
                 h = std::ceil(std::abs(target.height()) / 1440 * kMaxPpi * 1.05);
    const double scale = std::max(w / std::max(1, part.width()), h / std::max(1, part.height()));
    if (!(scale < 1)) return part;
    return QSize(std::max(1, int(std::lround(part.width() * scale))), std::max(1, int(std::lround(part.height() * scale))));
}

namespace {

QByteArray Dict(QSize size, const char* space) {
    return "/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(size.width()) + "\n/Height " +
           QByteArray::number(size.height()) + "\n/ColorSpace /" + space + "\n/BitsPerComponent 8\n";
}

QByteArray Samples(const QImage& image, int bytesPerPixel) {
    QByteArray out;
    out.reserve(qsizetype(image.width()) * image.height() * bytesPerPixel);
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * bytesPerPixel);
    return out;
}

}  // namespace

ImageData EncodeImage(const QImage& image, QRect source, QSize size) {
    const QByteArray jpeg = JpegOf(image);
    const bool whole = source == image.rect();
    if (!jpeg.isEmpty() && whole && size == image.size()) {
        const bool grey = Frame(jpeg).components == 1;
        return {Dict(size, grey ? "DeviceGray" : "DeviceRGB") + "/Filter /DCTDecode\n", jpeg, false, {}};
    }
    QImage part = whole ? image : image.copy(source);
    if (part.size() != size) part = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage rgb = part.convertToFormat(QImage::Format_RGB888);
    if (!jpeg.isEmpty() && QImageWriter::supportedImageFormats().contains("jpeg")) {
        // Made from a photograph: smaller as a photograph again.
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        if (writer.write(rgb)) return {Dict(size, "DeviceRGB") + "/Filter /DCTDecode\n", encoded, false, {}};
    }
    ImageData out{Dict(size, "DeviceRGB"), Samples(rgb, 3), true, {}};
    if (part.hasAlphaChannel()) out.alpha = Samples(part.convertToFormat(QImage::Format_Alpha8), 1);
    return out;
}

}  // namespace report::pdf
