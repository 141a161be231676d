// Excel: the BIFF8 workbook read back record by record by a small reader here, and through xlrd
// (Debian's python3-xlrd, under Debian's own python3) when it is installed.
#include "export/fixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

#include <cstring>
#include <map>

using namespace exporter;
using exporttest::kName1;
using exporttest::kName2;
using exporttest::kName3;
using exporttest::Xlrd;

namespace {

// Little-endian reads at a byte offset, with no bounds check: callers keep at+2 or at+4 within b.
quint16 U16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// The "Workbook" stream of a compound file.
QByteArray WorkbookStream(const QByteArray& file) {
    // Input without the compound file signature yields an empty stream, and ReadWorkbook then
    // finds no sheets.
    if (!file.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return {};
    // Sectors are 512 bytes and sector 0 follows the 512-byte header, so sector 3 starts at 512 +
    // 3*512 = 2048.
    auto sector = [&](quint32 s) { return file.mid(512 + qsizetype(s) * 512, 512); };
    QList<quint32> fatSectors;
    // The header word at offset 44 caps how many allocation table sectors are gathered. The first
    // of their numbers, up to 109, sit in the header from offset 76.
    for (int i = 0; i < 109 && fatSectors.size() < qsizetype(U32(file, 44)); ++i) fatSectors << U32(file, 76 + 4 * i);
    // Further table sector numbers come from a chain that starts at header offset 68. Each chain
    // sector gives up to 127 numbers, and its word at 508 names the next, until 0xFFFFFFFE ends
    // it.
    for (quint32 d = U32(file, 68); d != 0xFFFFFFFE && fatSectors.size() < qsizetype(U32(file, 44));) {
        const QByteArray s = sector(d);
        for (int k = 0; k < 127 && fatSectors.size() < qsizetype(U32(file, 44)); ++k) fatSectors << U32(s, 4 * k);
        d = U32(s, 508);
    }
    QList<quint32> fat;
    // Each table sector adds 128 entries, and fat[s] is the sector that follows s in a chain.
    for (quint32 f : fatSectors) {
        const QByteArray s = sector(f);
        for (int k = 0; k < 128; ++k) fat << U32(s, 4 * k);
    }
    auto chain = [&](quint32 start) {
        QByteArray out;
        // A chain stops at the end marker or at any entry past the table's size, so a link out of
        // range ends the read instead of indexing past fat.
        for (quint32 s = start; s != 0xFFFFFFFE && s < quint32(fat.size()); s = fat[s]) out += sector(s);
        return out;
    };
    // The directory is the chain starting at header offset 48, read as 128-byte entries.
    const QByteArray dir = chain(U32(file, 48));
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        // The name length at entry offset 64 counts bytes, including a terminating character, so
        // 18 bytes give 18/2 - 1 = 8 characters. std::max keeps a zero length from going negative.
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + e),
                                                std::max(0, U16(dir, e + 64) / 2 - 1));
        // The entry's start sector is at 116 and its size at 120. The chain holds whole sectors,
        // so it is cut to the size.
        if (name == QLatin1String("Workbook")) return chain(U32(dir, e + 116)).left(U32(dir, e + 120));
    }
    return {};
}

// One sheet as read back, with cells and formats keyed by the (row, column) pair.
struct Sheet {
    QString name;
    std::map<std::pair<int, int>, QVariant> cells;  // text or double
    std::map<std::pair<int, int>, int> formats;     // the cell's number format index
    std::map<int, int> widths;                      // 1/256 of a character
};

// Reads strings across an SST record and its CONTINUE records.
struct SstReader {
    // The first body's 8 leading bytes are skipped; the caller reads its word at 4 as the string
    // count.
    QList<QByteArray> parts;
    int part = 0;
    qsizetype at = 8;
    QString next() {
        // A string that starts exactly at a part's end begins at offset 0 of the next part.
        if (at >= parts[part].size()) ++part, at = 0;
        const QByteArray& p = parts[part];
        // Each string begins with a 16-bit character count and a flag byte; the flag's low bit
        // chooses two-byte characters over one-byte ones.
        const int count = U16(p, at);
        bool wide = p[at + 2] & 1;
        at += 3;
        QString s;
        while (s.size() < count) {
            // When characters run past a part, the next part opens with its own flag byte. The
            // width can therefore change inside one string, and reading resumes at offset 1.
            if (at >= parts[part].size()) {
                ++part;
                wide = parts[part][0] & 1;
                at = 1;
            }
            const QByteArray& q = parts[part];
            if (wide) s += QChar(U16(q, at)), at += 2;
            else s += QChar(uchar(q[at])), at += 1;
        }
        return s;
    }
};

// Works in two passes. The first walks the workbook-level records for shared strings, format
// indexes and sheet entries. The second walks each sheet from its recorded offset for cells and
// widths.
QList<Sheet> ReadWorkbook(const QByteArray& file) {
    const QByteArray w = WorkbookStream(file);
    QList<Sheet> sheets;
    QList<quint32> offsets;
    QStringList sst;
    QList<int> xfFormats;
    auto records = [&](qsizetype from, auto handle) {
        // A record is a 16-bit type and a 16-bit size, followed by size bytes. at moves past the
        // record before handle runs. Type 0x000A ends the walk, which keeps each pass within one
        // substream.
        for (qsizetype at = from; at + 4 <= w.size();) {
            const quint16 type = U16(w, at), size = U16(w, at + 4 - 2);
            const QByteArray body = w.mid(at + 4, size);
            at += 4 + size;
            if (type == 0x000A) return;
            handle(type, body, at);
        }
    };
    SstReader reader;
    bool inSst = false;
    records(0, [&](quint16 type, const QByteArray& body, qsizetype) {
        // Order matters here. A 0x003C body counts as a continuation only while inSst is still
        // true from the record before. inSst is then recomputed, so a run of 0x003C records after
        // 0x00FC stays in.
        if (type == 0x003C && inSst) reader.parts << body;
        inSst = type == 0x00FC || (inSst && type == 0x003C);
        if (type == 0x00FC) reader.parts << body;
        // Each 0x00E0 record appends its 16-bit value at offset 2. Cells later find their number
        // format by position in this list.
        if (type == 0x00E0) xfFormats << U16(body, 2);
        // A 0x0085 record adds a sheet: its 32-bit stream offset at 0, and a name of body[6]
        // two-byte characters starting at offset 8.
        if (type == 0x0085) {
            Sheet s;
            s.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData() + 8), uchar(body[6]));
            sheets << s;
            offsets << U32(body, 0);
        }
    });
    // The string count is the first part's word at 4. With no parts, sst stays empty, and text
    // cells read back as empty strings through value().
    if (!reader.parts.isEmpty())
        for (quint32 i = 0, n = U32(reader.parts[0], 4); i < n; ++i) sst << reader.next();
    for (int s = 0; s < sheets.size(); ++s) {
        Sheet& sheet = sheets[s];
        // Each sheet offset must land on a 0x0809 record, and the walk starts just past that
        // record.
        EXPECT_EQ(U16(w, offsets[s]), 0x0809);
        records(offsets[s] + 4 + U16(w, offsets[s] + 2), [&](quint16 type, const QByteArray& body, qsizetype) {
            // Cell records start with row, then column. A 0x007D record instead keys the width by
            // its first word and takes the value at offset 4.
            const std::pair<int, int> rc{U16(body, 0), U16(body, 2)};
            if (type == 0x0203) {
                double d;
                // memcpy copies the 8 bytes at offset 6, which may not be aligned for a double.
                std::memcpy(&d, body.constData() + 6, 8);
                sheet.cells[rc] = d;
                // Number and text cells carry an index at offset 4, mapped through xfFormats. An
                // index beyond the list gives 0.
                sheet.formats[rc] = xfFormats.value(U16(body, 4));
            } else if (type == 0x00FD) {
                // A text cell holds a 32-bit index into sst at offset 6.
                sheet.cells[rc] = sst.value(U32(body, 6));
                sheet.formats[rc] = xfFormats.value(U16(body, 4));
            } else if (type == 0x007D) {
                sheet.widths[U16(body, 0)] = U16(body, 4);
            }
        });
    }
    return sheets;
}

// The day count between the two dates, which is the serial a spreadsheet stores for the source's
// date cell.
const double kMarch31 = double(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 31)));

// Exports source with the kExcel50 defaults and a fixed column width of 12. The returned directory
// owns the file, so it must outlive every read of path.
std::unique_ptr<QTemporaryDir> WriteXls(const ExportSource& source, bool headings, QString* path) {
    auto dir = std::make_unique<QTemporaryDir>();
    RapEksportOpcje o;
    SetFormatDefaults(o, kExcel50, {});
    o.ExcelTabHasColumnHeadings = headings;
    o.ExcelUseConstantColumnWidth = true;
    o.ExcelConstantColumnWidth = 12;
    // path is set before Export runs, so the caller has it even when the export fails.
    o.DiskFileName = *path = dir->filePath(QStringLiteral("r.xls"));
    const Result r = Export(o, source);
    // A failed export is reported, but the directory is still returned; the reads that follow then
    // fail on their own expectations.
    EXPECT_TRUE(r.ok) << qPrintable(r.error);
    return dir;
}

}  // namespace

TEST(ExportXls, HeadingsNumbersDatesAndTextReadBackRecordByRecord) {
    QString path;
    const auto dir = WriteXls(exporttest::Source(), true, &path);
    const QList<Sheet> sheets = ReadWorkbook(exporttest::ReadAll(path));
    ASSERT_EQ(sheets.size(), 1);
    const Sheet& s = sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("Arkusz1"));
    EXPECT_EQ(s.cells.at({0, 0}).toString(), QStringLiteral("Nazwisko, imię"));
    EXPECT_EQ(s.cells.at({0, 2}).toString(), QStringLiteral("Data"));
    EXPECT_EQ(s.cells.at({1, 0}).toString(), kName1);
    // The amount stays a double-typed cell, not text.
    EXPECT_EQ(s.cells.at({1, 1}).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(s.cells.at({1, 1}).toDouble(), -1234.56);
    EXPECT_EQ(s.formats.at({1, 1}), 4);  // #,##0.00
    EXPECT_DOUBLE_EQ(s.cells.at({1, 2}).toDouble(), kMarch31);
    EXPECT_EQ(s.formats.at({1, 2}), 164);  // the date format
    EXPECT_EQ(s.cells.at({2, 0}).toString(), kName2);
    EXPECT_EQ(s.cells.count({2, 2}), 0u);  // Null: no cell
    EXPECT_EQ(s.cells.at({3, 0}).toString(), kName3);
    // 12 characters at 256 units each give 3072 for every one of the three columns.
    EXPECT_EQ(s.widths, (std::map<int, int>{{0, 12 * 256}, {1, 12 * 256}, {2, 12 * 256}}));

    // Without headings the records start in the first row.
    const auto dir2 = WriteXls(exporttest::Source(), false, &path);
    // Row 0 now holds the first record.
    EXPECT_EQ(ReadWorkbook(exporttest::ReadAll(path))[0].cells.at({0, 0}).toString(), kName1);
}

TEST(ExportXls, XlrdReadsSheetHeadingsValuesAndTypes) {
    QString path;
    const auto dir = WriteXls(exporttest::Source(), true, &path);
    const auto book = Xlrd(path);
    // The skip comes after WriteXls, so the export itself has already been asserted.
    if (!book) GTEST_SKIP() << "python3-xlrd is not installed";
    ASSERT_EQ(book->size(), 1);
    const QJsonObject sheet = (*book)[0].toObject();
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Arkusz1"));
    EXPECT_EQ(sheet[QStringLiteral("nrows")].toInt(), 4);
    const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
    // Each cell is an array: element 0 is the type code and element 1 the value.
    auto cell = [&](int r, int c) { return rows[r].toArray()[c].toArray(); };
    EXPECT_EQ(cell(0, 0)[1].toString(), QStringLiteral("Nazwisko, imię"));
    EXPECT_EQ(cell(1, 0)[0].toInt(), 1);  // text
    EXPECT_EQ(cell(1, 0)[1].toString(), kName1);
    EXPECT_EQ(cell(1, 1)[0].toInt(), 2);  // number
    EXPECT_DOUBLE_EQ(cell(1, 1)[1].toDouble(), -1234.56);
    EXPECT_EQ(cell(1, 2)[0].toInt(), 3);  // date
    // A date cell comes back as year-month-day text.
    EXPECT_EQ(cell(1, 2)[1].toString(), QStringLiteral("2024-03-31"));
    EXPECT_EQ(cell(2, 0)[1].toString(), kName2);
    EXPECT_EQ(cell(3, 0)[1].toString(), kName3);
}

TEST(ExportXls, LongTextIsCutAndRowsBeyondASheetContinueOnTheNext) {
    ExportSource source;
    source.data.columns = {{QStringLiteral("kolTekst"), QStringLiteral("Tekst"), ColumnKind::Text, {}, 0},
                           {QStringLiteral("kolNr"), QStringLiteral("Nr"), ColumnKind::Number, QStringLiteral("0"), 0}};
    // 40000 characters plus a suffix exceed the 32767 a cell holds, so the cell is expected to
    // keep only the first 32767.
    const QString longText = QString(40000, QChar(u'ż')) + QStringLiteral("koniec");
    const int total = 65535 + 3;  // a sheet holds the headings and 65 535 records
    source.data.records.reserve(total);
    // Record i holds "w" plus i and the number i. Record 1 holds the long text instead.
    for (int i = 0; i < total; ++i)
        source.data.records << QList<Cell>{Cell{i == 1 ? longText : QStringLiteral("w%1").arg(i), {}},
                                           Cell{i, QString::number(i)}};
    QString path;
    const auto dir = WriteXls(source, true, &path);
    const QList<Sheet> sheets = ReadWorkbook(exporttest::ReadAll(path));
    // 65538 records with headings: sheet one holds the heading and w0 to w65534 in rows 0 to
    // 65535. Sheet two repeats the heading and holds w65535 to w65537 in rows 1 to 3.
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[1].name, QStringLiteral("Arkusz2"));
    EXPECT_EQ(sheets[0].cells.at({2, 0}).toString(), longText.left(32767));
    EXPECT_EQ(sheets[0].cells.at({65535, 0}).toString(), QStringLiteral("w65534"));
    EXPECT_EQ(sheets[1].cells.at({0, 1}).toString(), QStringLiteral("Nr"));
    EXPECT_EQ(sheets[1].cells.at({1, 0}).toString(), QStringLiteral("w65535"));
    EXPECT_DOUBLE_EQ(sheets[1].cells.at({3, 1}).toDouble(), 65537);

    const auto book = Xlrd(path);
    if (!book) GTEST_SKIP() << "python3-xlrd is not installed";
    ASSERT_EQ(book->size(), 2);
    const QJsonObject first = (*book)[0].toObject(), second = (*book)[1].toObject();
    // 65536 rows is one heading row plus 65535 records. The second sheet's 4 is a heading plus 3
    // records.
    EXPECT_EQ(first[QStringLiteral("nrows")].toInt(), 65536);
    EXPECT_EQ(first[QStringLiteral("rows")].toArray()[2].toArray()[0].toArray()[1].toString(), longText.left(32767));
    EXPECT_EQ(second[QStringLiteral("nrows")].toInt(), 4);
    EXPECT_EQ(second[QStringLiteral("rows")].toArray()[3].toArray()[0].toArray()[1].toString(), QStringLiteral("w65537"));
}

// An amount is a number cell where a double holds it and a spreadsheet shows it to the grosz (at
// most fifteen significant digits); beyond, where the number would come back grosze off (from
// about 90 trillion as the double itself, from 10 trillion with grosze as a spreadsheet shows and
// adds it), the cell holds the amount's text as the report shows it, never another figure.
TEST(ExportXls, AnAmountIsANumberWhereADoubleHoldsItExactlyElseItsText) {
    const struct {
        const char* kwota;
        const char* tekst;  // as the report shows it
        bool liczba;
    } przypadki[] = {
        {"0.01", "0,01", true},
        {"-1234.56", "-1 234,56", true},
        {"9999999999999.99", "9 999 999 999 999,99", true},
        {"10000000000000.10", "10 000 000 000 000,10", true},
        {"123456789012345", "123 456 789 012 345,00", true},
        {"10000000000000.01", "10 000 000 000 000,01", false},
        {"90071992547409.92", "90 071 992 547 409,92", false},
        {"90071992547409.93", "90 071 992 547 409,93", false},
        {"-922337203685477.58", "-922 337 203 685 477,58", false},
        {"12.3456", "12,35", true},
        {"12345678901.2345", "12 345 678 901,23", true},
        {"123456789012.3456", "123 456 789 012,35", false},
    };
    ExportSource source;
    // One Number column formatted #,##0.00. Each cell pairs the Currency value with the text the
    // report shows.
    source.data.columns = {{QStringLiteral("kolKwota"), QStringLiteral("Kwota"), ColumnKind::Number, QStringLiteral("#,##0.00"), 0}};
    for (const auto& p : przypadki)
        source.data.records << QList<Cell>{
            Cell{QVariant::fromValue(dao::Currency::fromText(QString::fromLatin1(p.kwota))), QString::fromUtf8(p.tekst)}};
    QString path;
    // Without headings, case i lands in row i.
    const auto dir = WriteXls(source, false, &path);
    const QList<Sheet> sheets = ReadWorkbook(exporttest::ReadAll(path));
    ASSERT_EQ(sheets.size(), 1);
    for (int i = 0; i < int(std::size(przypadki)); ++i) {
        const auto& p = przypadki[i];
        // The trace names the failing amount. A failed ASSERT leaves the whole test, not just this
        // case.
        SCOPED_TRACE(p.kwota);
        const QVariant cell = sheets[0].cells.at({i, 0});
        if (p.liczba) {
            ASSERT_EQ(cell.typeId(), QMetaType::Double);
            // The number as a spreadsheet reads it back, to fifteen digits, is the amount.
            EXPECT_EQ(dao::Currency::fromText(QString::number(cell.toDouble(), 'g', 15)),
                      dao::Currency::fromText(QString::fromLatin1(p.kwota)));
        } else {
            // Otherwise the cell holds exactly the report's text, e.g. "90 071 992 547 409,93",
            // not any rounded figure. The flags follow significant digits: 10000000000000.10 needs
            // 15 and stays a number, while 10000000000000.01 needs 16 and becomes text.
            ASSERT_EQ(cell.typeId(), QMetaType::QString);
            EXPECT_EQ(cell.toString(), QString::fromUtf8(p.tekst));
        }
    }
}
