/*
 * Turns a laid-out report into the source the writers read, and runs an export. FromReport first
 * collects every non-empty text of every laid-out page with its position and bold flag. It then
 * steps the report through its records to read the detail field objects into cells, and after that
 * gives each column a heading and a kind. EksportOpcjeUstaw builds the options and copies some of
 * them into the report's own ExportOptions. ExportReport hands PDF to the report runtime and every
 * other format to Export. FromReport moves the report's current record and sets it to -1 when
 * done.
 */
#include "platform/export/fromreport.h"

#include "platform/export/writers.h"
#include "platform/report/layout.h"
#include "platform/rtf/rtf.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace exporter {

namespace {

using report::ObjectType;
using report::SectionKind;

// A format of "dd.mm.yyyy" in any case makes a date column, and any other non-empty format a
// number column. Without a format, the first non-Null value decides: a QString first makes the
// column Text even if later values are numbers. An all-Null column is Text.
ColumnKind KindOf(const report::ReportObject& o, const QList<QList<Cell>>& records, int column) {
    if (o.format.compare(QLatin1String("dd.mm.yyyy"), Qt::CaseInsensitive) == 0) return ColumnKind::Date;
    if (!o.format.isEmpty()) return ColumnKind::Number;
    for (const auto& record : records) {
        const QVariant& v = record[column].value;
        if (dao::IsNull(v)) continue;
        const int type = v.typeId();
        if (type == QMetaType::QDate || type == QMetaType::QDateTime) return ColumnKind::Date;
        if (type == qMetaTypeId<dao::Currency>() || type == QMetaType::Int || type == QMetaType::LongLong ||
            type == QMetaType::Double || type == QMetaType::UInt || type == QMetaType::ULongLong)
            return ColumnKind::Number;
        return ColumnKind::Text;
    }
    return ColumnKind::Text;
}

// Texts of the heading block that head no column: the company lines, the program line, the title,
// subtitle, filter and identifier.
bool HeadsNoColumn(const QString& name) {
    // A prefix match, so any name beginning with one of these counts.
    for (const char* p : {"nag", "tyt", "pty"})
        if (name.startsWith(QLatin1String(p))) return true;
    return name == QLatin1String("rapPakiet") || name == QLatin1String("rapFiltr") ||
           name == QLatin1String("rapIdent");
}

// The heading text above `field`: the header text overlapping it most horizontally; column headings
// (named "kol...") first when the template has them.
QString HeadingOf(const report::Report& r, const report::ReportObject& field) {
    // Every section is searched here, suppressed ones too, so one "kol" text anywhere restricts
    // the headings to "kol" texts.
    bool columnHeadings = false;
    for (const auto& s : r.Sections())
        for (const auto& o : s->ReportObjects())
            if (o->type == ObjectType::Text && o->Name.startsWith(QLatin1String("kol"))) columnHeadings = true;
    QString best;
    int bestOverlap = 0;
    for (const auto& s : r.Sections()) {
        if (s->Suppress || (s->kind != SectionKind::PageHeader && s->kind != SectionKind::ReportHeader)) continue;
        for (const auto& o : s->ReportObjects()) {
            if (o->type != ObjectType::Text || o->Suppress || HeadsNoColumn(o->Name)) continue;
            if (columnHeadings && !o->Name.startsWith(QLatin1String("kol"))) continue;
            // Only a positive overlap counts, and on a tie the first text found is kept. For
            // example, a heading spanning 1000 to 2500 over a field spanning 2000 to 3000 overlaps
            // it by 500. When nothing overlaps, the heading is empty.
            const int overlap = std::min(o->Right(), field.Right()) - std::max(o->Left, field.Left);
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = o->Text();
            }
        }
    }
    return best;
}

QString PlainText(const report::PageOp& op, int page, int count) {
    if (op.type == report::PageOp::Text)
        return op.special == report::SpecialField::None ? op.text : report::SpecialText(op.special, page, count);
    // A rich text is exported once, from the page where it begins.
    if (op.type == report::PageOp::Document && op.doc && op.docTop <= 0) return op.doc->toPlainText();
    // Every other op gives an empty text, which FromReport skips.
    return QString();
}

}  // namespace

ExportSource FromReport(report::Report& r) {
    ExportSource source;
    source.title = r.Title;
    const auto& laid = r.LaidOutPages();
    const int count = int(laid.size());
    for (int p = 0; p < count; ++p) {
        PageView page;
        for (const report::PageOp& op : laid[size_t(p)].ops) {
            const QString text = PlainText(op, p + 1, count);
            if (text.isEmpty()) continue;
            page.texts.append({int(op.rect.left()), int(op.rect.top()), text, op.font.bold()});
        }
        source.pages.append(page);
    }

    // Fields from every visible detail section are merged and ordered by position alone.
    // stable_sort keeps section order for fields with the same top and left.
    std::vector<const report::ReportObject*> fields;
    for (const auto& s : r.Sections()) {
        if (s->kind != SectionKind::Details || s->Suppress) continue;
        for (const auto& o : s->ReportObjects())
            if (o->type == ObjectType::Field && !o->Suppress && o->special == report::SpecialField::None)
                fields.push_back(o.get());
    }
    std::stable_sort(fields.begin(), fields.end(), [](const report::ReportObject* a, const report::ReportObject* b) {
        return a->Top != b->Top ? a->Top < b->Top : a->Left < b->Left;
    });
    for (int row = 0; row < r.RecordCount(); ++row) {
        // Value() and DisplayText() read the current record, so the report must be set to each row
        // before its cells are read.
        r.SetCurrentRecord(row);
        QList<Cell> record;
        for (const report::ReportObject* f : fields) {
            Cell cell{f->Value(), f->DisplayText()};
            // A rich text field holds RTF; a data format takes the text it shows.
            if (rtf::IsRtf(cell.text)) {
                const QString plain = rtf::PlainText(cell.text);
                // The value becomes the plain text too, so KindOf sees a QString and treats a
                // column without a format as Text.
                cell = {plain, plain};
            }
            record.append(cell);
        }
        source.data.records.append(record);
    }
    // After the last row the current record is set to -1, not left on that row.
    r.SetCurrentRecord(-1);
    for (int c = 0; c < int(fields.size()); ++c) {
        const report::ReportObject& f = *fields[size_t(c)];
        // The columns are built after all the records because KindOf scans their values.
        source.data.columns.append({f.Name, HeadingOf(r, f), KindOf(f, source.data.records, c), f.format, f.Width});
    }
    return source;
}

RapEksportOpcje EksportOpcjeUstaw(report::Report& r, const RapEksportOpcje& from) {
    RapEksportOpcje to;
    to.CharFieldDelimiter = from.CharFieldDelimiter;
    to.CharStringDelimiter = from.CharStringDelimiter;
    to.DestinationType = from.DestinationType;
    to.DiskFileName = from.DiskFileName;
    to.ExcelConstantColumnWidth = from.ExcelConstantColumnWidth;
    to.ExcelTabHasColumnHeadings = from.ExcelTabHasColumnHeadings;
    to.ExcelUseConstantColumnWidth = from.ExcelUseConstantColumnWidth;
    to.ExcelUseTabularFormat = from.ExcelUseTabularFormat;
    to.ExcelUseWorksheetFunctions = from.ExcelUseWorksheetFunctions;
    to.FormatType = from.FormatType;
    // For other formats the HTML fields keep their defaults in `to`.
    if (to.FormatType == kHtml32 || to.FormatType == kHtml32Extended || to.FormatType == kDhtml40) {
        to.HTMLFileName = from.HTMLFileName;
        if (to.FormatType != kDhtml40) to.HTMLEnableSeparatedPages = from.HTMLEnableSeparatedPages;
        to.HTMLHasPageNavigator = from.HTMLHasPageNavigator;
    }
    to.NumberOfLinesPerPage = 0;
    to.PDFExportAllPages = from.PDFExportAllPages;
    to.PDFFirstPageNumber = from.PDFFirstPageNumber;
    to.PDFLastPageNumber = from.PDFLastPageNumber;
    to.RTFExportAllPages = from.RTFExportAllPages;
    to.RTFFirstPageNumber = from.RTFFirstPageNumber;
    to.RTFLastPageNumber = from.RTFLastPageNumber;
    to.XMLAllowMultipleFiles = false;
    to.XMLFileName.clear();
    to.UseReportDateFormat = from.UseReportDateFormat;
    to.UseReportNumberFormat = from.UseReportNumberFormat;

    // Only destination, format, file and PDF pages reach the runtime's options. The runtime uses
    // them when ExportReport exports a PDF.
    r.ExportOptions.DestinationType = to.DestinationType;
    r.ExportOptions.FormatType = to.FormatType;
    r.ExportOptions.DiskFileName = to.DiskFileName;
    r.ExportOptions.PDFExportAllPages = to.PDFExportAllPages;
    r.ExportOptions.PDFFirstPageNumber = to.PDFFirstPageNumber;
    r.ExportOptions.PDFLastPageNumber = to.PDFLastPageNumber;
    return to;
}

void ExportReport(report::Report& r, const RapEksportOpcje& options) {
    if (options.FormatType == kPdf) {
        if (options.PDFExportAllPages) {
            r.ExportPdf(options.DiskFileName);
            return;
        }
        // n is at least 1, so clamp keeps a valid range even for a report with no pages. With 5
        // pages, "od" 7 and "do" 2 give pages 5 to 5, and "od" 0 and "do" 3 give 1 to 3.
        const int n = std::max(1, r.PageCount());
        const int first = std::clamp(int(options.PDFFirstPageNumber), 1, n);
        r.ExportPdf(options.DiskFileName, first, std::clamp(int(options.PDFLastPageNumber), first, n));
        return;
    }
    // FromReport lays the report out as needed. A failed write is thrown with the writer's error
    // text.
    const Result result = Export(options, FromReport(r));
    if (!result) throw report::ReportError(report::ErrOutputFailed, result.error);
}

}  // namespace exporter
