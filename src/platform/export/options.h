// The options of one export of a report to a file, the formats the program knows, and the
// defaults a format takes when its parameters were not asked for.
#pragma once

#include <QString>
#include <QtGlobal>

namespace exporter {

// The export format numbers (`FormatType`).
enum FormatCode : qint16 {
    kDif = 2,
    kCsv = 5,
    kTsv = 6,
    kCharSeparated = 7,
    kDosText = 8,
    kTabText = 9,
    kPaginatedText = 10,
    kWord = 14,
    kExcel50 = 22,
    kHtml32 = 24,
    kHtml32Extended = 25,
    kExcel70 = 28,
    kExcel80 = 30,
    kPdf = 31,
    kDhtml40 = 32,
    kRtf = 35,
    kXml = 36,
};

// One program-wide record, shared by the export dialog and the report run. At start every field is
// empty, 0 or False; a field the chosen format does not set keeps the value of an earlier export.
struct RapEksportOpcje {
    QString CharFieldDelimiter;
    QString CharStringDelimiter;
    qint16 DestinationType = 0;            // 1: a disk file
    QString DiskFileName;
    qint32 ExcelConstantColumnWidth = 0;   // in characters of the sheet's standard font
    bool ExcelTabHasColumnHeadings = false;
    bool ExcelUseConstantColumnWidth = false;
    bool ExcelUseTabularFormat = false;
    bool ExcelUseWorksheetFunctions = false;
    qint16 FormatType = 0;
    bool HTMLEnableSeparatedPages = false;
    QString HTMLFileName;
    bool HTMLHasPageNavigator = false;
    qint16 NumberOfLinesPerPage = 0;
    bool PDFExportAllPages = false;
    qint32 PDFFirstPageNumber = 0;
    qint32 PDFLastPageNumber = 0;
    bool RTFExportAllPages = false;
    qint32 RTFFirstPageNumber = 0;
    qint32 RTFLastPageNumber = 0;
    bool UseReportDateFormat = false;
    bool UseReportNumberFormat = false;
    bool XMLAllowMultipleFiles = false;
    QString XMLFileName;
};

// The record of the run.
RapEksportOpcje& Opcje();

// Sets `FormatType` to `code` and the fields of that format to the values they take when the
// user did not open the format's parameters; `path` is the file the export writes (the HTML
// formats keep it in `HTMLFileName`). Fields of other formats keep their values.
void SetFormatDefaults(RapEksportOpcje& o, qint16 code, const QString& path);

// A format as the export dialog offers it.
struct Format {
    qint16 code;
    const char* name;         // the entry of the format list
    const char* pattern;      // "*.pdf"
    const char* description;  // the save dialog's filter text before "|" + pattern
    bool parameters;          // whether the format has a parameters dialog
};

// The formats of the export dialog, in the order it lists them.
const QList<Format>& OfferedFormats();
// Any format the program knows (those listed, paginated text, XML and the older Excel codes);
// nullptr for another code.
const Format* FindFormat(qint16 code);
// The listed format a stored code stands for: itself when listed, the listed workbook for the
// older Excel codes (they write the same file), PDF for anything else.
qint16 OfferedCode(qint16 code);
// "description|pattern", or empty for an unknown code.
QString Filter(qint16 code);

// The file name `plik` with the extension of format `code`: an extension of another known format
// (".htm" counting as HTML) is replaced, a name without a known extension gets the format's one
// after it. An unknown code leaves the name as it is.
QString WithExtension(const QString& plik, qint16 code);

}  // namespace exporter
