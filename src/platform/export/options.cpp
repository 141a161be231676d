/*
 * Holds the one export record the whole program shares and the table of formats the program knows,
 * and derives from a format code its default parameters, its save-dialog filter and a file name
 * carrying its extension. SetFormatDefaults writes into a record such as the one Opcje returns,
 * before an export runs. FindFormat searches the offered list first and then the formats the
 * dialog does not list, and OfferedCode, Filter and WithExtension all resolve a code through these
 * two tables. A code found in neither gives nullptr, an empty filter or the file name unchanged.
 */
#include "platform/export/options.h"

#include <QList>

#include <algorithm>

namespace exporter {

RapEksportOpcje& Opcje() {
    // A function-local static is built on the first call and lives to the end of the program, so
    // every caller gets the same record and its values carry over from one export to the next.
    static RapEksportOpcje record;
    return record;
}

void SetFormatDefaults(RapEksportOpcje& o, qint16 code, const QString& path) {
    o.FormatType = code;
    switch (code) {
    // DIF, CSV and TSV first switch off the report's number and date formats, then fall through to
    // take the same delimiters as format 7, which keeps its two format flags as they were.
    case kDif:
    case kCsv:
    case kTsv:
        o.UseReportDateFormat = false;
        o.UseReportNumberFormat = false;
        [[fallthrough]];
    case kCharSeparated:
        o.CharFieldDelimiter = QStringLiteral(",");
        o.CharStringDelimiter = QStringLiteral("\"");
        break;
    case kExcel50:
    case kExcel70:
    case kExcel80:
        o.ExcelConstantColumnWidth = 10;
        o.ExcelTabHasColumnHeadings = false;
        o.ExcelUseConstantColumnWidth = false;
        o.ExcelUseTabularFormat = true;
        o.ExcelUseWorksheetFunctions = false;
        break;
    case kHtml32:
    case kHtml32Extended:
    case kDhtml40:
        o.HTMLFileName = path;
        o.HTMLEnableSeparatedPages = false;
        o.HTMLHasPageNavigator = false;
        break;
    case kPdf:
        // With PDFExportAllPages true the range of 1 to 100 is only kept in the record.
        o.PDFExportAllPages = true;
        o.PDFFirstPageNumber = 1;
        o.PDFLastPageNumber = 100;
        break;
    case kRtf:
        // With RTFExportAllPages true, detail::PageRange returns every page, so the range of 1 to
        // 1 takes effect only if the flag is later cleared; it then exports the first page alone.
        o.RTFExportAllPages = true;
        o.RTFFirstPageNumber = 1;
        o.RTFLastPageNumber = 1;
        break;
    default:
        break;
    }
}

// Each format is named for the file it writes. The three Excel codes write one and the same
// workbook, so the list offers it once.
const QList<Format>& OfferedFormats() {
    // Built once on first use; the returned reference and pointers into it stay valid for the rest
    // of the program.
    static const QList<Format> formats = {
        {kPdf, "PDF", "*.pdf", "Dokument PDF (*.pdf)", true},
        {kTsv, "Dane formatowane znakami tabulacji (TSV)", "*.tsv", "Dane formatowane znakami tabulacji (*.tsv)", true},
        {kCsv, "Dane rozdzielone przecinkami (CSV)", "*.csv", "Dane rozdzielone przecinkami (*.csv)", true},
        {kDif, "Data Interchange Format (DIF)", "*.dif", "Data Interchange Format (*.dif)", true},
        {kExcel80, "Arkusz XLS", "*.xls", "Arkusz XLS (*.xls)", true},
        {kHtml32, "HTML 3.2 Standard (HTM)", "*.html", "HTML 3.2 Standard (*.html)", true},
        {kHtml32Extended, "HTML 3.2 Extend (HTM)", "*.html", "HTML 3.2 Extend (*.html)", true},
        {kDhtml40, "DHTML 4.0 (HTM)", "*.html", "DHTML 4.0 (*.html)", true},
        {kDosText, "Tekst DOS, CP852 (TXT)", "*.txt", "Tekst DOS, CP852 (*.txt)", false},
        {kWord, "RTF z rozszerzeniem DOC (DOC)", "*.doc", "RTF z rozszerzeniem DOC (*.doc)", false},
        {kRtf, "Rich Text Format (RTF)", "*.rtf", "Rich Text Format (*.rtf)", true},
        {kCharSeparated, "Tekst formatowany rozdzielony znakiem (TXT)", "*.txt",
         "Tekst formatowany rozdzielony znakiem (*.txt)", true},
        {kTabText, "Tekst formatowany znakami tabulacji (TTX)", "*.ttx", "Tekst formatowany znakami tabulacji (*.ttx)", true},
    };
    return formats;
}

const Format* FindFormat(qint16 code) {
    static const QList<Format> unlisted = {
        {kPaginatedText, "Tekst stronicowany (TXT)", "*.txt", "Tekst stronicowany (*.txt)", false},
        {kXml, "XML (XML)", "*.xml", "XML (*.xml)", true},
        {kExcel50, "Arkusz XLS", "*.xls", "Arkusz XLS (*.xls)", true},
        {kExcel70, "Arkusz XLS", "*.xls", "Arkusz XLS (*.xls)", true},
    };
    // A pointer into one of the static lists is returned, so it never dangles.
    for (const QList<Format>* list : {&OfferedFormats(), &unlisted})
        for (const Format& f : *list)
            if (f.code == code) return &f;
    return nullptr;
}

qint16 OfferedCode(qint16 code) {
    // Examples: 22 and 28 give 30; 10 and 36 are known but not listed, so they give 31, as does an
    // unknown code.
    if (code == kExcel50 || code == kExcel70) return kExcel80;
    const QList<Format>& listed = OfferedFormats();
    return std::any_of(listed.begin(), listed.end(), [&](const Format& f) { return f.code == code; }) ? code : qint16(kPdf);
}

QString Filter(qint16 code) {
    const Format* f = FindFormat(code);
    // For kCsv this gives "Dane rozdzielone przecinkami (*.csv)|*.csv".
    return f ? QString::fromUtf8(f->description) + QLatin1Char('|') + QLatin1String(f->pattern) : QString();
}

QString WithExtension(const QString& plik, qint16 code) {
    const Format* f = FindFormat(code);
    if (!f || plik.isEmpty()) return plik;
    // mid(2) drops the "*." of the pattern, leaving "pdf", "html", "ttx" and so on.
    const QString wlasne = QString::fromLatin1(f->pattern).mid(2);
    const qsizetype kropka = plik.lastIndexOf(QLatin1Char('.'));
    const QString obecne = kropka < 0 ? QString() : plik.mid(kropka + 1).toLower();
    const bool html = wlasne == QLatin1String("html");
    if (obecne == wlasne || (html && obecne == QLatin1String("htm"))) return plik;
    // A trailing dot with nothing after it counts as a known extension, so "raport." becomes
    // "raport.xml" and not "raport..xml".
    bool znane = obecne == QLatin1String("htm") || (kropka >= 0 && obecne.isEmpty());
    // One code stands for each extension; the three HTML codes share "html", and "txt" of codes 7,
    // 8 and 10 is covered by kDosText.
    for (const qint16 c : {kPdf, kTsv, kCsv, kDif, kExcel80, kHtml32, kDosText, kWord, kRtf, kTabText, kXml})
        if (const Format* g = FindFormat(c); g && QString::fromLatin1(g->pattern).mid(2) == obecne) znane = true;
    // Examples for kXml: "raport.csv" becomes "raport.xml", "raport.v2" becomes "raport.v2.xml",
    // "raport" becomes "raport.xml".
    return (znane ? plik.left(kropka) : plik) + QLatin1Char('.') + wlasne;
}

}  // namespace exporter
