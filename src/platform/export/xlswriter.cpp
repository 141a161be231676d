// Excel (22, 28, 30): one BIFF8 workbook in a compound file. Whatever reads the older Excel forms
// reads this one, so the three codes write the same file.
//
// A worksheet holds the column headings (when asked) and one row per record: numbers as numbers,
// dates as date serials, both with the column's number format, text as UTF-16 strings in the
// shared string table. A sheet holds at most 65 536 rows; further records continue on the next
// sheet, under the headings again. A text longer than a cell's 32 767 characters is cut.
#include "platform/export/detail.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace exporter {

namespace {

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
// Columns past this count are dropped from every sheet.
constexpr int kMaxCellText = 32767;
// WriteSst keeps each string-table record body within this size by splitting it into CONTINUE
// records.
constexpr int kMaxRecordBody = 8224;

void Put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void Put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
// The double's bit pattern is copied whole and written in little-endian order, as the 8-byte value
// of a number cell.
void PutDouble(QByteArray& b, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char c[8];
    qToLittleEndian(bits, c);
    b.append(c, 8);
}
// Writes UTF-16 code units, so a character outside the Basic Multilingual Plane takes two units,
// and callers' lengths from size() count units rather than characters.
void PutUtf16(QByteArray& b, QStringView s) {
    for (const QChar c : s) Put16(b, c.unicode());
}

// Each record is a 2-byte type, a 2-byte body length and the body. The length is cut to 16 bits,
// so the body must stay below 65 536 bytes.
void Record(QByteArray& out, quint16 type, const QByteArray& body) {
    Put16(out, type);
    Put16(out, quint16(body.size()));
    out.append(body);
}

// A string with a 1-byte length (sheet names, font names), always UTF-16.
QByteArray ShortString(QStringView s) {
    QByteArray b;
    // The flag byte 1 after the length marks the characters as 2-byte, matching PutUtf16.
    b.append(char(s.size()));
    b.append(char(1));
    PutUtf16(b, s);
    return b;
}
// A string with a 2-byte length (number formats).
QByteArray LongString(QStringView s) {
    QByteArray b;
    Put16(b, quint16(s.size()));
    b.append(char(1));
    PutUtf16(b, s);
    return b;
}

QByteArray Bof(quint16 kind) {
    QByteArray b;
    Put16(b, 0x0600);  // BIFF8
    Put16(b, kind);    // 0x0005 workbook globals, 0x0010 worksheet
    Put16(b, 0x0DBB);
    Put16(b, 0x07CC);
    Put32(b, 0);
    Put32(b, 0x06);
    return b;
}

QByteArray Font(bool bold) {
    QByteArray b;
    Put16(b, 200);  // 10 pt
    Put16(b, 0);
    Put16(b, 0x7FFF);
    Put16(b, bold ? 700 : 400);
    Put16(b, 0);
    b.append(char(0));  // underline
    b.append(char(0));  // family
    b.append(char(1));  // character set: the default
    b.append(char(0));
    b.append(ShortString(u"Arial"));
    return b;
}

// The XF records are written in a fixed order, and a record's index is its position in that order.
// That is how CellXf values and the font and format numbers passed here find their records.
QByteArray Xf(quint16 font, quint16 format, bool style) {
    QByteArray b;
    Put16(b, font);
    Put16(b, format);
    Put16(b, style ? 0xFFF5 : 0x0001);  // locked; a style XF has no parent
    b.append(char(0x20));               // bottom aligned
    b.append(char(0));
    b.append(char(0));
    b.append(char(style ? 0 : 0xFC));  // a cell XF uses its own attributes
    Put32(b, 0);
    Put32(b, 0);
    Put16(b, 0x20C0);
    return b;
}

// Cell formats (XF indexes) after the 15 style XFs.
enum CellXf : quint16 { kXfGeneral = 15, kXfHeading, kXfAmount, kXfDecimal, kXfGrouped, kXfWhole, kXfDate };
// The same number must label the custom format record in the globals and the date XF that refers
// to it.
constexpr quint16 kDateFormat = 164;

// Only these four exact format strings get their own XF; any other format, including an empty one,
// falls back to General. For example, "#,##0.00" gives kXfAmount, whose XF refers to format 4.
quint16 NumberXf(const QString& format) {
    if (format == QLatin1String("#,##0.00")) return kXfAmount;
    if (format == QLatin1String("0.00")) return kXfDecimal;
    if (format == QLatin1String("#,##0")) return kXfGrouped;
    if (format == QLatin1String("0")) return kXfWhole;
    return kXfGeneral;
}

// Serials count days from the epoch below: the day after it gives 1. A QDateTime adds the fraction
// of the day, so 12:00 adds 0.5. Invalid dates and any other type give false, and the caller then
// writes the value as text.
bool DateSerial(const QVariant& v, double* out) {
    static const QDate epoch(1899, 12, 30);
    if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) {
        *out = double(epoch.daysTo(v.toDate()));
        return true;
    }
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid()) {
        const QDateTime dt = v.toDateTime();
        *out = double(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        // Only the first ten characters are read as an ISO date, so a time after them is ignored
        // and the serial is a whole day.
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        if (d.isValid()) {
            *out = double(epoch.daysTo(d));
            return true;
        }
    }
    return false;
}

QString CellString(QString text) {
    if (text.size() > kMaxCellText) {
        text.truncate(kMaxCellText);
        // The cut can split a surrogate pair. Dropping the lone high half leaves 32 766 units
        // rather than a broken character.
        if (text.back().isHighSurrogate()) text.chop(1);
    }
    return text;
}

// The shared string table, split into CONTINUE records as BIFF8 wants: a string's header never
// splits, and its characters continue after a flag byte.
void WriteSst(QByteArray& out, const QStringList& strings, quint32 total) {
    QByteArray body;
    // The first count is every reference to the table, duplicates included; the second is the
    // number of distinct strings that follow.
    Put32(body, total);
    Put32(body, quint32(strings.size()));
    quint16 type = 0x00FC;
    auto flush = [&] {
        Record(out, type, body);
        body.clear();
        type = 0x003C;
    };
    for (const QString& s : strings) {
        // A string's 2-byte length and flag byte (3 bytes), plus its first 2-byte character if it
        // has one, must fit before the string is started. Otherwise the record is flushed first,
        // so the header never splits.
        if (body.size() + 3 + (s.isEmpty() ? 0 : 2) > kMaxRecordBody) flush();
        Put16(body, quint16(s.size()));
        body.append(char(1));
        qsizetype done = 0;
        while (done < s.size()) {
            // Room is counted in whole characters; an odd leftover byte stays unused.
            qsizetype room = (kMaxRecordBody - body.size()) / 2;
            if (room == 0) {
                flush();
                // A CONTINUE record that resumes a string's characters begins with the flag byte
                // again.
                body.append(char(1));
                continue;
            }
            const qsizetype n = std::min(room, s.size() - done);
            PutUtf16(body, QStringView(s).mid(done, n));
            done += n;
        }
    }
    // The last record is always written. With no strings, that is an SST holding just the two
    // counts.
    flush();
}

// The workbook stream in a compound file (512-byte sectors, no mini stream).
QByteArray CompoundFile(QByteArray stream) {
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kDifatSector = 0xFFFFFFFC;
    // The stream is padded to 4096 bytes, the cut-off written in the header below. A stream at or
    // above that size is stored in ordinary sectors, never in a mini stream.
    if (stream.size() < 4096) stream.append(4096 - stream.size(), '\0');  // at the cut-off and above: no mini stream
    const quint32 size = quint32(stream.size());
    // For example, a 5000-byte stream needs 10 sectors and is padded to 5120 bytes.
    const quint32 n = (size + 511) / 512;
    stream.append(qsizetype(n) * 512 - stream.size(), '\0');
    // Each FAT sector maps 128 sectors, and these must cover the stream, the directory and the FAT
    // and DIFAT sectors themselves. The header lists 109 FAT sectors and each DIFAT sector 127
    // more, so the loop repeats until the count settles. For 10 stream sectors: need =
    // (10+1+1+0+127)/128 = 1, so fat stays 1.
    quint32 fat = 1, difat = 0;
    for (;;) {
        difat = fat > 109 ? (fat - 109 + 126) / 127 : 0;
        const quint32 need = (n + 1 + fat + difat + 127) / 128;
        if (need <= fat) break;
        fat = need;
    }
    // Sector layout is FAT sectors, then DIFAT sectors, one directory sector, then the stream.
    const quint32 dir = fat + difat, first = dir + 1;
    QList<quint32> table(qsizetype(fat) * 128, kFree);
    for (quint32 i = 0; i < fat; ++i) table[i] = kFatSector;
    for (quint32 i = 0; i < difat; ++i) table[fat + i] = kDifatSector;
    table[dir] = kEnd;
    // The stream's sectors form one chain, each pointing to the next and the last ending in kEnd.
    for (quint32 i = 0; i < n; ++i) table[first + i] = i + 1 < n ? first + i + 1 : kEnd;

    QByteArray out;
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');
    Put16(out, 0x003E);
    Put16(out, 0x0003);
    Put16(out, 0xFFFE);
    // 9 and 6 are the base-2 logarithms of the 512-byte sector and 64-byte mini-sector sizes.
    Put16(out, 9);
    Put16(out, 6);
    out.append(6, '\0');
    Put32(out, 0);  // directory sectors: 0 in version 3
    Put32(out, fat);
    Put32(out, dir);
    Put32(out, 0);
    Put32(out, 4096);
    Put32(out, kEnd);
    Put32(out, 0);
    // The first DIFAT sector follows the FAT sectors directly, at index fat.
    Put32(out, difat ? fat : kEnd);
    Put32(out, difat);
    // The FAT sectors sit at indexes 0 to fat-1, so each header entry is simply its own index.
    for (quint32 i = 0; i < 109; ++i) Put32(out, i < fat ? i : kFree);
    for (quint32 v : table) Put32(out, v);
    for (quint32 d = 0; d < difat; ++d) {
        for (quint32 k = 0; k < 127; ++k) {
            const quint32 index = 109 + d * 127 + k;
            Put32(out, index < fat ? index : kFree);
        }
        // Each DIFAT sector ends with the location of the next one, or kEnd.
        Put32(out, d + 1 < difat ? fat + d + 1 : kEnd);
    }
    // Every entry is 128 bytes, so the four entries below fill the single directory sector. The
    // name field is 64 bytes, so a name longer than 31 characters would break the layout. The
    // stored length counts bytes including the terminating null.
    auto entry = [&](QStringView name, int type, quint32 child, quint32 start, quint32 length) {
        QByteArray e;
        PutUtf16(e, name);
        e.append(64 - e.size(), '\0');
        Put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(type ? 1 : 0));  // black
        Put32(e, kFree);
        Put32(e, kFree);
        Put32(e, child);
        e.append(16 + 4 + 16, '\0');  // class, state, times
        Put32(e, start);
        Put32(e, length);
        Put32(e, 0);
        out.append(e);
    };
    // The root's only child is entry 1, the workbook stream. The root has no stream of its own
    // because there is no mini stream.
    entry(u"Root Entry", 5, 1, kEnd, 0);
    // The recorded size is the stream before rounding to whole sectors, which is at least 4096.
    entry(u"Workbook", 2, kFree, first, size);
    // Two unused entries pad the directory sector.
    entry(u"", 0, kFree, 0, 0);
    entry(u"", 0, kFree, 0, 0);
    out.append(stream);
    return out;
}

}  // namespace

Result WriteXls(const RapEksportOpcje& o, const ExportSource& source) {
    const DataView& data = source.data;
    const int columns = std::min<int>(int(data.columns.size()), kMaxColumns);
    const bool headings = o.ExcelTabHasColumnHeadings;
    // The heading row repeats on every sheet, so with headings each sheet takes 65 535 records.
    const int perSheet = kMaxRows - (headings ? 1 : 0);
    // This is a ceiling division with at least one sheet. For example, 70 000 records with
    // headings need 2 sheets, and no records still give one empty sheet.
    const int sheetCount = std::max<int>(1, int((data.records.size() + perSheet - 1) / perSheet));

    QStringList strings;
    QHash<QString, quint32> index;
    quint32 total = 0;
    // Every call increments total, duplicates included. Exact duplicates reuse the index of their
    // first appearance, and indexes follow the order in which WriteSst writes the strings.
    auto stringIndex = [&](const QString& s) {
        ++total;
        auto it = index.constFind(s);
        if (it != index.constEnd()) return *it;
        const quint32 i = quint32(strings.size());
        index.insert(s, i);
        strings << s;
        return i;
    };
    auto cellHead = [](QByteArray& b, int row, int col, quint16 xf) {
        Put16(b, quint16(row));
        Put16(b, quint16(col));
        Put16(b, xf);
    };

    QList<QByteArray> sheets;
    for (int s = 0; s < sheetCount; ++s) {
        QByteArray sheet;
        Record(sheet, 0x0809, Bof(0x0010));
        const int firstRecord = s * perSheet;
        // Only the last sheet gets fewer records. In the example above, the second sheet takes 70
        // 000 − 65 535 = 4 465.
        const int records = std::min<int>(perSheet, int(data.records.size()) - firstRecord);
        QByteArray dim;
        Put32(dim, 0);
        // The row end is one past the last used row, counting the heading row, and the column end
        // is one past the last column.
        Put32(dim, quint32(std::max(0, records) + (headings ? 1 : 0)));
        Put16(dim, 0);
        Put16(dim, quint16(columns));
        Put16(dim, 0);
        Record(sheet, 0x0200, dim);
        for (int c = 0; c < columns; ++c) {
            double chars = 0;
            if (o.ExcelUseConstantColumnWidth) chars = o.ExcelConstantColumnWidth > 0 ? o.ExcelConstantColumnWidth : 10;
            else if (data.columns[c].widthTwips > 0) chars = data.columns[c].widthTwips / 105.0;  // 7 px at 96 dpi
            // A column with no width gets no record and keeps the default width.
            if (chars <= 0) continue;
            QByteArray info;
            Put16(info, quint16(c));
            Put16(info, quint16(c));
            // The width is stored in 1/256 of a character, after clamping to between 1 and 255
            // characters.
            Put16(info, quint16(std::clamp(chars, 1.0, 255.0) * 256));
            Put16(info, kXfGeneral);
            Put16(info, 0);
            Put16(info, 0);
            Record(sheet, 0x007D, info);
        }
        int row = 0;
        if (headings) {
            for (int c = 0; c < columns; ++c) {
                QByteArray cell;
                cellHead(cell, row, c, kXfHeading);
                Put32(cell, stringIndex(CellString(data.columns[c].heading)));
                Record(sheet, 0x00FD, cell);
            }
            ++row;
        }
        for (int r = 0; r < records; ++r, ++row) {
            const QList<Cell>& record = data.records[firstRecord + r];
            // A record shorter than the column list leaves its remaining cells empty; extra values
            // beyond the columns are ignored.
            for (int c = 0; c < std::min<int>(columns, int(record.size())); ++c) {
                const Column& column = data.columns[c];
                const Cell& cell = record[c];
                // An empty or invalid value writes no cell record at all.
                if (cell.value.isNull() || !cell.value.isValid()) continue;
                QByteArray body;
                double number = 0;
                // A value that NumberValue cannot read as a number falls through to the text
                // branch, and a date column does the same through DateSerial.
                if (column.kind == ColumnKind::Number && detail::NumberValue(cell.value, &number)) {
                    cellHead(body, row, c, NumberXf(column.format));
                    PutDouble(body, number);
                    Record(sheet, 0x0203, body);
                } else if (column.kind == ColumnKind::Date && DateSerial(cell.value, &number)) {
                    cellHead(body, row, c, kXfDate);
                    PutDouble(body, number);
                    Record(sheet, 0x0203, body);
                } else {
                    cellHead(body, row, c, kXfGeneral);
                    Put32(body, stringIndex(CellString(detail::CellText(column, cell, true, true))));
                    Record(sheet, 0x00FD, body);
                }
            }
        }
        QByteArray window;
        Put16(window, 0x06B6);
        Put16(window, 0);
        Put16(window, 0);
        Put16(window, 0x40);
        Put16(window, 0);
        Put16(window, 0);
        Put32(window, 0);
        Record(sheet, 0x023E, window);
        // The empty-body record closes the sheet.
        Record(sheet, 0x000A, {});
        sheets << sheet;
    }

    QByteArray globals;
    Record(globals, 0x0809, Bof(0x0005));
    QByteArray codepage;
    Put16(codepage, 1200);  // UTF-16
    Record(globals, 0x0042, codepage);
    QByteArray window;
    for (quint16 v : {0, 0, 0x4000, 0x2000, 0x38, 0, 0, 1, 0x258}) Put16(window, v);
    Record(globals, 0x003D, window);
    // Four regular fonts take indexes 0–3 and the bold one takes 5, since the numbering skips 4.
    // That is why the heading XF uses font 5.
    for (int f = 0; f < 4; ++f) Record(globals, 0x0031, Font(false));
    Record(globals, 0x0031, Font(true));  // index 5: there is no font 4
    QByteArray dateFormat;
    Put16(dateFormat, kDateFormat);
    dateFormat.append(LongString(u"dd.mm.yyyy"));
    Record(globals, 0x041E, dateFormat);
    // The 15 style XFs take indexes 0–14, so the seven cell XFs that follow land on 15–21, the
    // CellXf values.
    for (int x = 0; x < 15; ++x) Record(globals, 0x00E0, Xf(0, 0, true));
    Record(globals, 0x00E0, Xf(0, 0, false));             // general
    Record(globals, 0x00E0, Xf(5, 0, false));             // heading
    Record(globals, 0x00E0, Xf(0, 4, false));             // #,##0.00
    Record(globals, 0x00E0, Xf(0, 2, false));             // 0.00
    Record(globals, 0x00E0, Xf(0, 3, false));             // #,##0
    Record(globals, 0x00E0, Xf(0, 1, false));             // 0
    Record(globals, 0x00E0, Xf(0, kDateFormat, false));  // dd.mm.yyyy
    QByteArray style;
    Put16(style, 0x8000);
    style.append(char(0));
    style.append(char(0xFF));
    Record(globals, 0x0293, style);
    QList<qsizetype> offsets;
    for (int s = 0; s < sheetCount; ++s) {
        // The +4 skips the record header, pointing at the 4-byte position field in the body so it
        // can be filled once the globals' size is known.
        offsets << globals.size() + 4;
        QByteArray sheet;
        Put32(sheet, 0);  // the sheet's offset, set below
        sheet.append(char(0));
        sheet.append(char(0));
        sheet.append(ShortString(s == 0 ? QStringLiteral("Arkusz1") : QStringLiteral("Arkusz%1").arg(s + 1)));
        Record(globals, 0x0085, sheet);
    }
    // The string table can only be written after every sheet has been built, because building the
    // sheets is what collects the strings.
    WriteSst(globals, strings, total);
    Record(globals, 0x000A, {});

    QByteArray stream = globals;
    for (int s = 0; s < sheetCount; ++s) {
        // A sheet's position is the stream length just before it is appended, with the globals
        // first.
        qToLittleEndian(quint32(stream.size()), stream.data() + offsets[s]);
        stream.append(sheets[s]);
    }
    return detail::SaveFile(o.DiskFileName, CompoundFile(stream));
}

}  // namespace exporter
