// The report runtime: a template held as data (one XML file per template object, see
// templates/README.md), its sections and named objects, a recordset as its records, per-record
// section events, the layout into pages kept as drawing lists, and output through QPainter and PDF.
//
// Positions and sizes are in twips (1440 to the inch). Colours are the stored Windows values, red
// in the low byte. Every failing operation throws report::ReportError with a number of its own,
// explained in the "Raport" section of Errormsg.txt.
#pragma once

#include "platform/dao/dao.h"
#include "platform/report/pages.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QColor;

namespace report {

// The runtime's error numbers.
enum ReportErrorNumber : int {
    ErrTemplateMissing = 20501,   // no file for the template
    ErrTemplateDamaged = 20502,   // syntax, version, kind, duplicate name, negative size
    ErrSectionNotFound = 20503,
    ErrObjectNotFound = 20504,
    ErrColumnNotFound = 20505,    // a field bound to a column the data lacks
    ErrNotLoaded = 20506,         // an operation on an unloaded template
    ErrOutputFailed = 20507,      // the output file cannot be written
    ErrPageRange = 20508,
};

inline const QString kErrorSource = QStringLiteral("Raport");

// Carries number, source and description the way the error report reads a database error, so
// core::ErrorShow explains it from the "Raport" section like any other.
struct ReportError : dao::DaoError {
    ReportError(int number, const QString& description) : dao::DaoError(number, description, kErrorSource) {}
};

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Details, GroupFooter, PageFooter, ReportFooter };

// The object kinds; Kind() gives the runtime's numbers (1 field, 2 text, 3 line, 4 box, 5 picture;
// a summary is a field).
enum class ObjectType { Field, Summary, Text, Line, Box, Picture };

enum LineStyle { LineNone = 0, LineSingle = 1, LineDouble = 2, LineDashed = 3, LineDotted = 4 };

enum class SummaryFunction { Sum, Count };

// A special field filled at output: the page number, the page count, or "Strona N z M".
enum class SpecialField { None, PageNumber, TotalPageCount, PageNofM };

struct Font {
    QString Name = QStringLiteral("DejaVu Sans");
    double Size = 10;  // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

class Report;

class ReportObject {
public:
    QString Name;
    ObjectType type = ObjectType::Text;
    int Kind() const;
    bool Suppress = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;  // within the section
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }

    // Text objects: the text; SetText replaces the whole of it.
    QString Text() const { return text_; }
    void SetText(const QString& text) {
        text_ = text;
        textSet_ = true;
    }

    // Field and text objects.
    Font font;
    quint32 TextColor = 0;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool CanGrow = false;
    quint32 BorderColor = 0;
    int TopLineStyle = LineNone, BottomLineStyle = LineNone, LeftLineStyle = LineNone, RightLineStyle = LineNone;

    // Line and box objects.
    int LineStyle = LineSingle;
    int LineThickness = 20;  // twips
    quint32 LineColor = 0;
    qint64 FillColor = -1;   // -1: no fill
    bool HasDropShadow = false;

    // Fields: the bound column (as the data names it, maybe "table.column"), the number or date
    // format ("#,##0.00", "0.00", "#,##0", "0", "dd.mm.yyyy"), a summary's function, a special field.
    QString column;
    QString format;
    SummaryFunction function = SummaryFunction::Sum;
    SpecialField special = SpecialField::None;

    // Pictures: what the object shows (set by the template or, in a Format event, by the program).
    QImage Picture;
    void SetPicture(const QImage& image) { Picture = image; }

    // A field's value for the record being formatted (Null outside formatting or for a summary).
    dao::Value Value() const;
    // What the object prints for the record being formatted: the formatted value or the text.
    QString DisplayText() const;

    int line = 0;  // where the template file defines it

private:
    friend class Report;
    friend class Composer;
    friend struct Parser;
    QString text_;
    bool textSet_ = false;  // set by the program: the text may differ from record to record
    Report* owner_ = nullptr;
    int bound_ = -1;  // index of the column among the report's columns
};

class Section {
public:
    QString Name;
    SectionKind kind = SectionKind::Details;
    int Height = 0;
    int Width = 0;  // the printable width when the template gives none
    bool Suppress = false;
    bool NewPageAfter = false;
    QString groupColumn;  // group header and footer
    int line = 0;

    // Its objects in file order, and one by name (throws ErrObjectNotFound).
    const std::vector<std::unique_ptr<ReportObject>>& ReportObjects() const { return objects_; }
    ReportObject& Object(const QString& name);

private:
    friend class Report;
    friend class Composer;
    friend struct Parser;
    std::vector<std::unique_ptr<ReportObject>> objects_;
    Report* owner_ = nullptr;
    int groupBound_ = -1;  // index of the group column among the report's columns
};

// One fault of a template file: where it is and what is wrong.
struct Fault {
    QString file;
    int line = 0;
    QString object;  // the section or object it concerns, may be empty
    QString text;
    QString ToString() const;  // "file:line: object: fault"
};

// The faults of one template file: the loader's (syntax, version, kinds, names, sizes) and the
// layout checks (sections present, objects inside the paper). Empty when the file is sound.
QList<Fault> CheckTemplateFile(const QString& path);

struct PageOp;  // one drawing step of a laid-out page
struct Page;    // a laid-out page (layout.h)

class Report : public Pages {
public:
    Report();
    ~Report() override;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Loads `<folder>/<name>.xml` whole; on failure throws (ErrTemplateMissing, ErrTemplateDamaged
    // naming file, line and fault) and the report stays unloaded.
    void Load(const QString& folder, const QString& name);
    void LoadFile(const QString& path);
    void Unload();
    bool Loaded() const { return loaded_; }
    QString TemplateName() const { return name_; }

    // The document summary and paper.
    QString Title;
    QString ReportComments;
    int PaperOrientation = 1;  // 1 portrait, 2 landscape
    int LeftMargin = 1134, RightMargin = 1134, TopMargin = 1134, BottomMargin = 1134;
    QSizeF PaperSize() const;       // twips, as the orientation turns it
    int PrintableWidth() const;
    // The company logo the logo event puts into `picLogo`; null until the style step sets it.
    QImage Logo;

    // Sections in file order; by name (throws ErrSectionNotFound). Objects by name over every
    // section (throws ErrObjectNotFound). A non-const lookup means the layout is made again.
    const std::vector<std::unique_ptr<Section>>& Sections() const { return sections_; }
    Section& Sections(const QString& name);
    ReportObject& Object(const QString& name);
    bool HasObject(const QString& name) const;

    // Takes the records of an open recordset: its rows are read once, forward, from the current
    // position. Every field and summary binds to a column (case ignored; "table.column" binds
    // through the column's source table); a column the data lacks throws ErrColumnNotFound.
    //
    // A value the report cannot take (an amount beyond the money range that another program
    // stored, read as a column's value or as a sum of such) is read as Null: it prints empty.
    // A row holding one in a column some sum adds is left out of every summary of the report,
    // so all its totals cover the same rows; a summary whose every row was left out prints
    // empty, one over rows that add nothing 0,00. Such rows are named under the report's last
    // totals (UnreadableNote); a row whose query computed an amount beyond the range
    // (ComputedBeyondNote), or gave an amount's field a value that is no amount (NoAmountNote), is
    // left out the same way and named for what it held.
    //
    // With `sums` the data's amounts are a statement's sums, each over amounts that read: one
    // beyond the money range is a true sum too large to print. It prints empty and is named
    // (BeyondRangeNote), and the totals over it still add it. Without, such a value is one the
    // report cannot take, as above.
    //
    // A total beyond the money range prints empty and is named the same way; the printout goes on.
    void SetDataSource(dao::Recordset& rs, bool sums = false);
    int RecordCount() const { return int(rows_.size()); }
    // The rows that held such a value, each named by the texts its detail fields print (or by
    // its number), in data order.
    const QStringList& UnreadableRows() const { return unreadable_; }
    // Names what the data left out in their place, for data that know better what they left out
    // than the rows they give (a sum leaving out some of the records it adds).
    void SetUnreadableRows(const QStringList& names);
    // Names those rows by the values of `columns` (as the template names them) alone, for data
    // whose rows one key names; nothing changes when the template binds no such column.
    void NameUnreadableRowsBy(const QStringList& columns);
    // Lines the program prints under the report's last totals after the runtime's own (what its
    // data left out for reasons of its own).
    void SetNotes(const QStringList& lines);

    // The Format event of a section: called each time the section is formatted for a record,
    // before its layout, with the record's values readable through the field objects.
    using FormatHandler = std::function<void(Report&)>;
    void OnFormat(const QString& sectionName, FormatHandler handler);

    // A form of fixed boxes (a tax form): a figure too wide for its box at the smallest size a
    // figure is drawn in stays on its one line rather than taking lines of its groups and growing
    // its box over the form's rows. The program refuses such a form before it prints it
    // (FiguresTooWide).
    bool FixedBoxes = false;
    // The fields and the texts the program set, in the sections and objects that print, whose
    // figure as it now reads (for the current record, SetCurrentRecord) does not stay on one line
    // of its box at that smallest size; by name, in template order.
    QStringList FiguresTooWide();

    // Lays the report out (again); output lays it out when needed.
    void Layout();

    // Pages.
    int PageCount() const override;
    QSizeF PageSizeTwips(int index) const override;
    void RenderPage(int index, QPainter& painter, double scale) const override;

    // For the exporters: the laid-out pages (laid out when needed), and the record the field
    // objects read (Value, DisplayText) outside the layout, 0-based; -1 or out of range: none.
    const std::vector<Page>& LaidOutPages() const;
    void SetCurrentRecord(int row);

    // No progress window is ever shown; kept so callers can switch it off before output.
    bool DisplayProgressDialog = false;
    // Told after each record the layout has gone through (how many of all), so that the writing of
    // a long report shows how far it is; empty: nothing told.
    std::function<void(int done, int all)> LayoutProgress;

    // Export without asking: the file named in DiskFileName in format FormatType (31 PDF; the
    // other formats come with their exporters), all pages or the PDF page range.
    struct ExportOptionsData {
        enum Format { Pdf = 31 };
        int DestinationType = 1;  // a disk file
        int FormatType = Pdf;
        QString DiskFileName;
        bool PDFExportAllPages = true;
        int PDFFirstPageNumber = 1, PDFLastPageNumber = 100;
    } ExportOptions;
    void Export();

    // Writes pages `first` to `last` (1-based, 0: to the end) as a PDF with its fonts embedded.
    // The file is written beside the target under a temporary name and replaces it only when
    // whole; on failure throws ErrOutputFailed naming the path and the target is unchanged.
    // Pages not laid out yet are written as they are laid out and not kept (PageCount stays
    // known; the preview lays them out again).
    void ExportPdf(const QString& path, int first = 1, int last = 0);

private:
    friend class Composer;
    friend class ReportObject;
    friend class Section;
    friend struct Parser;
    void ensureLaidOut() const;
    bool showsPageCount() const;
    int countPages();  // lays the report out without keeping or drawing a page
    QList<int> paperKey() const;
    void bind(ReportObject& o, const QStringList& names, const QList<dao::FieldInfo>& infos);
    // The heading a page header prints over object `o`'s column; empty when none.
    QString columnHeading(const ReportObject& o) const;
    void clear();

    bool loaded_ = false;
    QString name_, file_;
    std::vector<std::unique_ptr<Section>> sections_;
    std::map<QString, FormatHandler> handlers_;  // by section name, case ignored (lower case)

    // The records: the bound columns of every row, read once.
    QStringList columns_;
    std::vector<std::vector<dao::Value>> rows_;
    // Why a row's value was left out, the worse first named: one computed beyond the range, a
    // value in an amount's place that is no amount, one stored that cannot be read.
    enum class LeftOut { None, Computed, NoAmount, Stored };
    QStringList unreadable_;
    std::vector<size_t> unreadableRows_;           // the rows unreadable_ names, from the data
    QStringList computed_;                         // rows whose query computed an amount beyond the range
    std::vector<size_t> computedRows_;
    QStringList noAmount_;                         // rows giving an amount's field a value that is no amount
    std::vector<size_t> noAmountRows_;
    std::vector<bool> rowLeftOut_;                 // per row: left out of every summary
    std::map<std::pair<size_t, int>, __int128> beyond_;  // (row, column): a sum too large to print, in units
    std::vector<std::pair<QString, QString>> beyondCells_;  // those cells: row name, column heading
    QStringList notes_;
    int current_ = -1;          // the record being formatted
    bool formatting_ = false;   // inside the layout (lookups do not invalidate it)

    struct LaidOut;
    mutable std::unique_ptr<LaidOut> pages_;
};

// Column `i` of the current row as a report takes it: Null, with `unreadable` set, for a value it
// cannot take, whether the column's type refuses it, it is a text in an amount column, or it is a
// number (a sum) that no amount holds.
dao::Value ReadValue(const dao::Recordset& rs, int i, bool& unreadable);

// A value as 1/10000 złoty, beyond the money type too: an amount, a number, or a text of an amount
// or of a plain decimal (an exact sum, "-1234567890123456789.12"); nothing for anything else.
std::optional<__int128> ValueUnits(const dao::Value& v);

// An amount as a field of a report prints it: taken exactly (ValueUnits), an exact sum given as a
// text too, at the grosz it prints. Beyond the money range it is nothing, its units in `beyond`;
// a value that is no amount at all is nothing, `beyond` empty.
std::optional<dao::Currency> PrintedAmount(const dao::Value& v, std::optional<__int128>& beyond);

// The line printed under the totals of a report that left values out (see SetDataSource).
inline QString UnreadableNote(const QStringList& rows) {
    return QStringLiteral("Sumy nie obejmują kwot zapisanych poza zakresem, których program nie może odczytać "
                          "(w wydruku puste): ") +
           rows.join(QStringLiteral("; ")) + QLatin1Char('.');
}
// The same for amounts the data computed (an expression of the query, no stored column) beyond the
// range: nothing stored is wrong with them.
inline QString ComputedBeyondNote(const QStringList& rows) {
    return QStringLiteral("Sumy nie obejmują kwot obliczonych poza zakresem, który program może wydrukować "
                          "(w wydruku puste): ") +
           rows.join(QStringLiteral("; ")) + QLatin1Char('.');
}
// The same for values printed as amounts that are no amount at all (a text, say).
inline QString NoAmountNote(const QStringList& rows) {
    return QStringLiteral("Sumy nie obejmują wartości, które nie są kwotami (w wydruku puste): ") +
           rows.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// The line naming the figures a report printed empty because they leave the money range: each
// as "row or total (column)", those of one row or total together.
QString BeyondRangeNote(const std::vector<std::pair<QString, QString>>& figures);

// The folder of the shipped templates: "templates" beside the program.
QString TemplatesFolder();

// A colour as the runtime stores it (red in the low byte) as a QColor.
QColor ToQColor(quint32 windowsColor);

}  // namespace report
