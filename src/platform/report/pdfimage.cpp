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
    int coding = 0;      // the frame header's marker: 0xC0 baseline, 0xC2 progressive, ...
    bool whole = false;  // every segment and scan there, up to the end-of-image marker
};

// The frame header of a JPEG stream (components 0 when none is found), and whether the stream runs
// whole to its end marker: a file cut short still decodes, its rest filled in grey.
JpegFrame Frame(const QByteArray& d) {
    JpegFrame f;
    if (d.size() < 4 || uchar(d[0]) != 0xFF || uchar(d[1]) != 0xD8) return f;
    const auto at = [&](qsizetype i) { return uchar(d[i]); };
    qsizetype p = 2;
    while (p + 2 <= d.size()) {
        if (at(p) != 0xFF) return f;
        const uchar marker = at(p + 1);
        if (marker == 0xFF) {  // fill
            ++p;
            continue;
        }
        if (marker == 0xD9) {
            f.whole = f.components > 0;
            return f;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            p += 2;
            continue;
        }
        if (p + 4 > d.size()) return f;
        const int length = (at(p + 2) << 8) | at(p + 3);
        if (length < 2 || p + 2 + length > d.size()) return f;
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof && !f.components) {
            if (length < 8) return f;
            f.coding = marker;
            f.precision = at(p + 4);
            f.height = (at(p + 5) << 8) | at(p + 6);
            f.width = (at(p + 7) << 8) | at(p + 8);
            f.components = at(p + 9);
        }
        p += 2 + length;
        if (marker == 0xDA) {
            // The scan's coded data runs to the next marker that is neither a stuffed 0xFF nor a restart.
            while (p + 1 < d.size() && !(at(p) == 0xFF && at(p + 1) != 0 && (at(p + 1) < 0xD0 || at(p + 1) > 0xD7))) ++p;
            if (p + 1 >= d.size()) return f;
        }
    }
    return f;
}

// The JPEG bytes `image` was read from; empty when it was read from none.
QByteArray JpegOf(const QImage& image) {
    const QString kept = image.text(kJpegKey);
    return kept.isEmpty() ? QByteArray() : QByteArray::fromBase64(kept.toLatin1());
}

// Whether a reader draws `jpeg` as `image` shows: the picture whole, Huffman-coded as every reader
// decodes it (baseline or progressive), grey or RGB samples of 8 bits (no CMYK), same size, no
// transparency. The report draws loaded pictures as they were read; a picture whose pixels were
// changed at the same size would have to drop the bytes (QImage::setText) itself.
bool DrawsAsRead(const QByteArray& jpeg, const QImage& image) {
    const JpegFrame f = Frame(jpeg);
    return f.whole && (f.coding == 0xC0 || f.coding == 0xC2) && (f.components == 1 || f.components == 3) && f.precision == 8 &&
           QSize(f.width, f.height) == image.size() && !image.hasAlphaChannel();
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
    if (!jpeg.isEmpty() && whole && size == image.size() && DrawsAsRead(jpeg, image)) {
        const bool grey = Frame(jpeg).components == 1;
        return {Dict(size, grey ? "DeviceGray" : "DeviceRGB") + "/Filter /DCTDecode\n", jpeg, false, {}};
    }
    QImage part = whole ? image : image.copy(source);
    if (part.size() != size) part = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage rgb = part.convertToFormat(QImage::Format_RGB888);
    if (!jpeg.isEmpty() && !part.hasAlphaChannel() && QImageWriter::supportedImageFormats().contains("jpeg")) {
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
