// The writers of the export formats. Every writer builds the whole file in a temporary file in the
// target's folder and puts it in place of the target only when it is complete: a failed export
// leaves an existing file as it was.
//
// Text encodings: UTF-8 for every text format except MS-DOS text, which is code page 852 with CR LF
// line ends. CSV, TSV and the separated-text formats 7 and 9 begin with a UTF-8 byte-order mark, so
// spreadsheets read their Polish letters as UTF-8 and not in the system's code page; DIF and XML
// have none. HTML declares UTF-8; RTF and Word are ASCII RTF.
//
// A rich text field (RTF) is written by the data formats as the plain text it shows.
//
// Values: the character-separated formats 7 and 9 are "formatted" text and write what the report
// shows. CSV, TSV and DIF write numbers and dates as plain values (a number with a decimal point and
// no grouping, a date as yyyy-mm-dd) unless UseReportNumberFormat / UseReportDateFormat ask for the
// report's format. Excel writes numbers and dates as such, with the column's number format; XML
// writes plain values.
#pragma once

#include "platform/export/model.h"
#include "platform/export/options.h"

#include <QString>

namespace exporter {

struct Result {
    bool ok = true;
    QString error;  // names the file; empty when ok
    explicit operator bool() const { return ok; }
};

using Writer = Result (*)(const RapEksportOpcje& options, const ExportSource& source);

// The writer of `code`; nullptr for PDF (the report runtime draws it) and for an unknown code.
Writer WriterFor(qint16 code);

// Writes `source` to options.DiskFileName in options.FormatType. PDF and unknown codes fail.
Result Export(const RapEksportOpcje& options, const ExportSource& source);

// The writers, by format.
Result WriteSeparated(const RapEksportOpcje& options, const ExportSource& source);  // 5, 6, 7, 9
Result WriteDif(const RapEksportOpcje& options, const ExportSource& source);        // 2
Result WriteXml(const RapEksportOpcje& options, const ExportSource& source);        // 36
Result WritePageText(const RapEksportOpcje& options, const ExportSource& source);   // 8, 10
Result WriteHtml(const RapEksportOpcje& options, const ExportSource& source);       // 24, 25, 32
Result WriteRtf(const RapEksportOpcje& options, const ExportSource& source);        // 35, 14
Result WriteXls(const RapEksportOpcje& options, const ExportSource& source);        // 22, 28, 30

// MS-DOS text: `text` in code page 852; a character the code page lacks becomes '?'.
QByteArray ToCp852(const QString& text);
QString FromCp852(const QByteArray& bytes);

// The pages' texts as lines of plain text: a text starts at the column of its x position (120 twips
// a character), texts of one y share a line, line breaks and tabs inside a text become spaces.
QStringList PageLines(const PageView& page);

// HTML with a file per page: page `page` (0-based) of the export to `path`. The first page is `path`
// itself, the others add "_2", "_3", ... before the extension.
QString HtmlPageFile(const QString& path, int page);

}  // namespace exporter
