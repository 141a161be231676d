/*
 * Sends an export to the writer of its format and holds the helpers the writers share: code page
 * 852 conversion, grouping a page's positioned texts into lines, saving several files together,
 * and deriving a cell's text or numeric value. Export checks the code and then the file name
 * before calling the writer. Lines sorts a page's texts into rows, and PageLines and the RTF
 * writer both build on them. CellText and NumberValue choose between the text the report shows and
 * the value's own plain form.
 */
#include "platform/export/detail.h"
#include "platform/dao/currency.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <memory>

namespace exporter {

// PDF, along with any unknown code, falls to the default and gets nullptr.
Writer WriterFor(qint16 code) {
    switch (code) {
    case kCsv:
    case kTsv:
    case kCharSeparated:
    case kTabText: return WriteSeparated;
    case kDif: return WriteDif;
    case kXml: return WriteXml;
    case kDosText:
    case kPaginatedText: return WritePageText;
    case kHtml32:
    case kHtml32Extended:
    case kDhtml40: return WriteHtml;
    case kRtf:
    case kWord: return WriteRtf;
    case kExcel50:
    case kExcel70:
    case kExcel80: return WriteXls;
    default: return nullptr;
    }
}

Result Export(const RapEksportOpcje& options, const ExportSource& source) {
    const Writer writer = WriterFor(options.FormatType);
    // The code is checked before the file name, so a PDF export with no name reports the format.
    if (!writer) return {false, QStringLiteral("Nieznany format eksportu: %1").arg(options.FormatType)};
    if (options.DiskFileName.isEmpty()) return {false, QStringLiteral("Wprowadź nazwę pliku.")};
    return writer(options, source);
}

namespace {

// Entry i is the character of byte 0x80 + i; FromCp852 reads it directly and ToCp852 inverts it.
const char16_t kCp852[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE,
    0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6,
    0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D,
    0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C,
    0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

}  // namespace

QByteArray ToCp852(const QString& text) {
    // Built on the first call; if two bytes held one character, the later byte would win, since
    // the assignment overwrites.
    static const std::map<char16_t, char> reverse = [] {
        std::map<char16_t, char> m;
        for (int i = 0; i < 128; ++i) m[kCp852[i]] = char(0x80 + i);
        return m;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        const auto it = reverse.find(c.unicode());
        out.append(it == reverse.end() ? '?' : it->second);
    }
    return out;
}

QString FromCp852(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.append(u < 0x80 ? QChar(u) : QChar(kCp852[u - 0x80]));
    }
    return out;
}

QStringList PageLines(const PageView& page) {
    constexpr int kCharWidth = 120;  // twips: 12 characters to the inch
    QStringList lines;
    for (const QList<PositionedText>& texts : detail::Lines(page)) {
        QString line;
        for (const PositionedText& t : texts) {
            QString text = t.text;
            for (QChar& c : text)
                if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
                    c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                    c = QLatin1Char(' ');
            // Example: x = 1440 gives column 12; a negative x is treated as 0.
            const int column = std::max(0, t.x) / kCharWidth;
            // When the line already reaches the column, one space keeps the texts apart: "Nazwa"
            // at x 0 and a text at x 240 (column 2) give "Nazwa " and then the text.
            if (line.size() < column) line += QString(column - line.size(), QLatin1Char(' '));
            else if (!line.isEmpty()) line += QLatin1Char(' ');
            line += text;
        }
        lines << line;
    }
    return lines;
}

namespace detail {

// Every file is first written to its own QSaveFile and none is committed until all are written. An
// open or write failure returns at once, and the uncommitted QSaveFile objects are destroyed
// without replacing their targets. Commits run in reverse, so the first entry is replaced last.
Result SaveFiles(const QList<QPair<QString, QByteArray>>& files) {
    std::vector<std::unique_ptr<QSaveFile>> open;
    for (const auto& [path, bytes] : files) {
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly) || file->write(bytes) != bytes.size())
            return {false, QStringLiteral("Błąd zapisu pliku: %1 (%2)").arg(QDir::toNativeSeparators(path), file->errorString())};
        open.push_back(std::move(file));
    }
    // The target the user named is replaced last.
    for (size_t i = open.size(); i-- > 0;)
        if (!open[i]->commit())
            return {false, QStringLiteral("Błąd zapisu pliku: %1 (%2)")
                               .arg(QDir::toNativeSeparators(files[qsizetype(i)].first), open[i]->errorString())};
    return {};
}

bool AmountText(const QVariant& value, QString* out) {
    std::optional<dao::Currency> amount;
    // Only a dao::Currency value or a string that parses as an amount gives a text; any other type
    // returns false.
    if (value.typeId() == qMetaTypeId<dao::Currency>()) amount = value.value<dao::Currency>();
    else if (value.typeId() == QMetaType::QString) amount = dao::Currency::tryFromText(value.toString());
    if (!amount) return false;
    *out = amount->toText(dao::Currency::TextForm::C, dao::Currency::kShortest);
    return true;
}

namespace {

// The significant digits of a decimal text ("-0.05" has one).
int SignificantDigits(QStringView decimal) {
    int digits = 0;
    for (const QChar c : decimal)
        if (c.isDigit() && (digits > 0 || c != u'0')) ++digits;
    return digits;
}

}  // namespace

bool NumberValue(const QVariant& value, double* out) {
    if (value.isNull() || !value.isValid()) return false;
    // An amount as the double nearest its decimal, not as one computed from its units. A double
    // keeps fifteen significant digits, and a spreadsheet shows and computes no more: an amount of
    // more (one of ten trillion złoty or more with its grosze) is no number, lest it come back
    // grosze off.
    if (QString exact; AmountText(value, &exact)) {
        if (SignificantDigits(exact) > kExactDigits) return false;
        *out = exact.toDouble();
        return true;
    }
    // Any other text is not a number, even one QVariant could convert.
    if (value.typeId() == QMetaType::QString) return false;
    bool ok = false;
    *out = value.toDouble(&ok);
    return ok;
}

QString PlainValue(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QString();
    // Checked before the switch because the currency type's id is not one of its cases.
    if (value.typeId() == qMetaTypeId<dao::Currency>()) return value.value<dao::Currency>().toText();
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at midnight is written as its date alone.
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
    // Fifteen significant digits give 0.1 as "0.1" rather than its longer binary expansion.
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return value.toString();
    }
}

QString CellText(const Column& column, const Cell& cell, bool numbers, bool dates) {
    switch (column.kind) {
    case ColumnKind::Number: return numbers ? cell.text : PlainValue(cell.value);
    case ColumnKind::Date: return dates ? cell.text : PlainValue(cell.value);
    case ColumnKind::Text: break;
    }
    // A text column writes the field's value when there is one and otherwise the text the report
    // shows.
    return cell.value.isValid() && !cell.value.isNull() ? cell.value.toString() : cell.text;
}

QList<QList<PositionedText>> Lines(const PageView& page) {
    QList<PositionedText> texts = page.texts;
    // Sorted by y, then by x; the stable sort keeps texts at the same position in their given
    // order.
    std::stable_sort(texts.begin(), texts.end(), [](const PositionedText& a, const PositionedText& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    QList<QList<PositionedText>> lines;
    int lineY = 0;
    for (const PositionedText& t : texts) {
        // A text opens a new line when it is 120 twips or more below the first text of the current
        // line. Texts at y 1000, 1100 and 1130: 1100 joins the first, 1130 (130 below) opens a new
        // line. No line is ever empty.
        if (lines.isEmpty() || t.y - lineY >= 120) {
            lines.append(QList<PositionedText>());
            lineY = t.y;
        }
        lines.back() << t;
    }
    for (auto& line : lines)
        std::stable_sort(line.begin(), line.end(), [](const PositionedText& a, const PositionedText& b) { return a.x < b.x; });
    return lines;
}

QList<PageView> PageRange(const QList<PageView>& pages, bool all, int first, int last) {
    if (all || pages.isEmpty()) return pages;
    const int n = int(pages.size());
    // With 5 pages, first 0 and last 100 clamp to 1 and 5, giving all five pages; first 4 and last
    // 2 give page 4 alone.
    first = std::clamp(first, 1, n);
    last = std::clamp(last, first, n);
    return pages.mid(first - 1, last - first + 1);
}

}  // namespace detail
}  // namespace exporter
