// Reading a template file. XML, because QXmlStreamReader gives the line of every element, so a
// fault names the line of the object it concerns, not only a syntax error's place.
#include "platform/report/loader.h"

#include "platform/report/pdfimage.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace report {

namespace {

// The upper bound passed to `number` for colour attributes, so a colour may use all 32 bits while
// every other number stops at the int maximum: 0xFFFFFFFF is taken as a TextColor but refused as a
// Width.
constexpr qint64 kColourMax = 0xFFFFFFFFLL;

// The attributes allowed on `<report>`. `checkAttributes` faults any other name, matched
// case-sensitively, and the reader then ignores it.
const QSet<QString> kReportAttributes = {
    QStringLiteral("version"), QStringLiteral("Name"), QStringLiteral("Title"), QStringLiteral("Paper"),
    QStringLiteral("PaperOrientation"), QStringLiteral("LeftMargin"), QStringLiteral("RightMargin"),
    QStringLiteral("TopMargin"), QStringLiteral("BottomMargin"), QStringLiteral("ReportComments")};
const QSet<QString> kSectionAttributes = {
    QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("Height"), QStringLiteral("Width"),
    QStringLiteral("Suppress"), QStringLiteral("NewPageAfter"), QStringLiteral("Column")};
// The attributes allowed on an object of any kind. Rules for one kind, such as a Column only on a
// field or summary, are checked in `readObject`, not here.
const QSet<QString> kObjectAttributes = {
    QStringLiteral("Name"), QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
    QStringLiteral("Height"), QStringLiteral("Suppress"), QStringLiteral("Font"), QStringLiteral("Size"),
    QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline"), QStringLiteral("TextColor"),
    QStringLiteral("Alignment"), QStringLiteral("CanGrow"), QStringLiteral("BorderColor"),
    QStringLiteral("TopLineStyle"), QStringLiteral("BottomLineStyle"), QStringLiteral("LeftLineStyle"),
    QStringLiteral("RightLineStyle"), QStringLiteral("LineStyle"), QStringLiteral("LineThickness"),
    QStringLiteral("LineColor"), QStringLiteral("FillColor"), QStringLiteral("HasDropShadow"),
    QStringLiteral("Column"), QStringLiteral("Format"), QStringLiteral("Function"), QStringLiteral("Special"),
    QStringLiteral("File")};

// Maps the Kind attribute to a section kind. An unknown Kind is faulted, and the section keeps the
// kind it was constructed with.
const std::map<QString, SectionKind> kSectionKinds = {
    {QStringLiteral("ReportHeader"), SectionKind::ReportHeader}, {QStringLiteral("PageHeader"), SectionKind::PageHeader},
    {QStringLiteral("GroupHeader"), SectionKind::GroupHeader},   {QStringLiteral("Details"), SectionKind::Details},
    {QStringLiteral("GroupFooter"), SectionKind::GroupFooter},   {QStringLiteral("PageFooter"), SectionKind::PageFooter},
    {QStringLiteral("ReportFooter"), SectionKind::ReportFooter}};
// The element name, not an attribute, picks an object's type. Any other element inside a section
// is faulted and skipped with all its content.
const std::map<QString, ObjectType> kObjectKinds = {
    {QStringLiteral("field"), ObjectType::Field}, {QStringLiteral("summary"), ObjectType::Summary},
    {QStringLiteral("text"), ObjectType::Text},   {QStringLiteral("line"), ObjectType::Line},
    {QStringLiteral("box"), ObjectType::Box},     {QStringLiteral("picture"), ObjectType::Picture}};
const std::map<QString, SpecialField> kSpecials = {
    {QStringLiteral("PageNumber"), SpecialField::PageNumber},
    {QStringLiteral("TotalPageCount"), SpecialField::TotalPageCount},
    {QStringLiteral("PageNofM"), SpecialField::PageNofM}};
// The Format values accepted. Any other non-empty Format is faulted, but it is still stored in the
// object.
const QSet<QString> kFormats = {QStringLiteral("#,##0.00"), QStringLiteral("0.00"), QStringLiteral("#,##0"),
                                QStringLiteral("0"), QStringLiteral("dd.mm.yyyy")};

}  // namespace

// Reads one template: `read` walks report, sections and objects depth-first, and each reader
// consumes its element whole, so the caller's loop continues at the right depth. `faults` must
// point at the caller's list before `read`. `folder` resolves picture paths, and `names` finds
// duplicates across sections and objects alike.
struct Parser {
    QXmlStreamReader xml;
    QString file;
    QString folder;
    QList<Fault>* faults;
    QSet<QString> names;  // every section and object name, case ignored

    // The line is where the reader stands, which is the current start tag while its attributes are
    // read.
    void fault(const QString& object, const QString& text) {
        faults->append({file, int(xml.lineNumber()), object, text});
    }

    // Gives one fault per unknown attribute, so a misspelt attribute is reported, and the field it
    // meant keeps its default.
    void checkAttributes(const QSet<QString>& allowed, const QString& owner) {
        for (const auto& a : xml.attributes())
            if (!allowed.contains(a.name().toString()))
                fault(owner, QStringLiteral("unknown attribute \"%1\"").arg(a.name().toString()));
    }

    // A missing attribute and an empty one both give an empty string, and every caller treats
    // empty as "not given".
    QString text(const char* name) const { return xml.attributes().value(QLatin1String(name)).toString(); }

    // A whole number; a colour may be written 0xBBGGRR. One that its field cannot hold (an int, a
    // colour up to 0xFFFFFFFF) is refused, never wrapped.
    qint64 number(const char* name, qint64 fallback, const QString& owner, bool nonNegative = true,
                  qint64 max = std::numeric_limits<int>::max()) {
        // With base 0, a "0x" prefix reads hex and a leading 0 reads octal: "0xFF0000" gives
        // 16711680, and "010" gives 8.
        const QString t = text(name);
        if (t.isEmpty()) return fallback;
        bool ok = false;
        const qint64 v = t.toLongLong(&ok, 0);
        if (!ok) {
            fault(owner, QStringLiteral("%1 is not a number: \"%2\"").arg(QLatin1String(name), t));
            return fallback;
        }
        // Every failure returns `fallback`, so the field gets its default and one fault, never a
        // half-read value.
        if (nonNegative && v < 0) {
            fault(owner, QStringLiteral("negative %1: %2").arg(QLatin1String(name)).arg(v));
            return fallback;
        }
        // The lower bound is always the int minimum. It only matters when `nonNegative` is false,
        // as for FillColor. Example: Width="3000000000" is above 2147483647, so it is faulted and
        // read as 0.
        if (v > max || v < std::numeric_limits<int>::min()) {
            fault(owner, QStringLiteral("%1 out of range: %2").arg(QLatin1String(name), t));
            return fallback;
        }
        return v;
    }

    // Only an absent or empty value, "0" or "1" is accepted. "true" or "yes" is faulted and read
    // as false.
    bool flag(const char* name, const QString& owner) {
        const QString t = text(name);
        if (t.isEmpty() || t == QLatin1String("0")) return false;
        if (t == QLatin1String("1")) return true;
        fault(owner, QStringLiteral("%1 must be 0 or 1: \"%2\"").arg(QLatin1String(name), t));
        return false;
    }

    // `number` already refuses negatives, so only 0 through LineDotted get through. A larger value
    // is faulted and gives `fallback`.
    int lineStyle(const char* name, int fallback, const QString& owner) {
        const qint64 v = number(name, fallback, owner);
        if (v > LineDotted) {
            fault(owner, QStringLiteral("unknown %1 %2").arg(QLatin1String(name)).arg(v));
            return fallback;
        }
        return int(v);
    }

    // Names are compared lowercased, so "Total" and "total" clash. The first holder keeps the
    // name, and each later one is faulted under it. An empty name always takes the first branch,
    // so it is never reported as a second one.
    void claim(const QString& name, const QString& what) {
        if (name.isEmpty()) {
            fault(QString(), QStringLiteral("%1 without a name").arg(what));
        } else if (names.contains(name.toLower())) {
            fault(name, QStringLiteral("second %1 of the name %2").arg(what, name));
        }
        names.insert(name.toLower());
    }

    // Attributes are read before the children. The version must be exactly "1". Paper is only
    // checked, not stored. Orientation 3 passes `number` but is faulted below and set to 1, while
    // a negative one is faulted by `number` itself.
    void readReport(Report& r) {
        checkAttributes(kReportAttributes, QString());
        const QString version = text("version");
        if (version != QLatin1String("1")) {
            fault(QString(), version.isEmpty() ? QStringLiteral("no format version")
                                               : QStringLiteral("unknown format version \"%1\"").arg(version));
        }
        r.Title = text("Title");
        r.ReportComments = text("ReportComments");
        const QString paper = text("Paper");
        if (!paper.isEmpty() && paper != QLatin1String("A4")) fault(QString(), QStringLiteral("unknown paper \"%1\"").arg(paper));
        r.PaperOrientation = int(number("PaperOrientation", 1, QString()));
        if (r.PaperOrientation != 1 && r.PaperOrientation != 2) {
            fault(QString(), QStringLiteral("PaperOrientation must be 1 or 2"));
            r.PaperOrientation = 1;
        }
        r.LeftMargin = int(number("LeftMargin", 1134, QString()));
        r.RightMargin = int(number("RightMargin", 1134, QString()));
        r.TopMargin = int(number("TopMargin", 1134, QString()));
        r.BottomMargin = int(number("BottomMargin", 1134, QString()));
        // `readNextStartElement` returns false at `</report>` or on a reader error. Skipping an
        // unknown child whole keeps the loop on the report's direct children.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("section")) {
                readSection(r);
            } else {
                fault(QString(), QStringLiteral("unknown element <%1>").arg(xml.name().toString()));
                xml.skipCurrentElement();
            }
        }
    }

    // The start-tag line is kept so later checks, such as those in `CheckTemplateFile`, can name
    // the section. A faulty section is still added, in file order.
    void readSection(Report& r) {
        auto s = std::make_unique<Section>();
        s->line = int(xml.lineNumber());
        s->Name = text("Name");
        claim(s->Name, QStringLiteral("section"));
        checkAttributes(kSectionAttributes, s->Name);
        const QString kind = text("Kind");
        if (auto k = kSectionKinds.find(kind); k != kSectionKinds.end()) s->kind = k->second;
        else fault(s->Name, QStringLiteral("unknown section kind \"%1\"").arg(kind));
        s->Height = int(number("Height", 0, s->Name));
        s->Width = int(number("Width", 0, s->Name));
        s->Suppress = flag("Suppress", s->Name);
        s->NewPageAfter = flag("NewPageAfter", s->Name);
        s->groupColumn = text("Column");
        // A group section must name the column it groups on. No other kind may name one.
        const bool group = s->kind == SectionKind::GroupHeader || s->kind == SectionKind::GroupFooter;
        if (group && s->groupColumn.isEmpty()) fault(s->Name, QStringLiteral("a group section without a column"));
        if (!group && !s->groupColumn.isEmpty()) fault(s->Name, QStringLiteral("a column on a section that is no group"));
        s->owner_ = &r;
        while (xml.readNextStartElement()) readObject(r, *s);
        r.sections_.push_back(std::move(s));
    }

    // An unknown element returns before `claim`, so its name is not reserved and the object is
    // dropped.
    void readObject(Report& r, Section& s) {
        auto o = std::make_unique<ReportObject>();
        o->line = int(xml.lineNumber());
        o->Name = text("Name");
        const QString element = xml.name().toString();
        const auto kind = kObjectKinds.find(element);
        if (kind == kObjectKinds.end()) {
            fault(o->Name, QStringLiteral("unknown object kind <%1>").arg(element));
            xml.skipCurrentElement();
            return;
        }
        o->type = kind->second;
        claim(o->Name, QStringLiteral("object"));
        checkAttributes(kObjectAttributes, o->Name);
        const QString n = o->Name;
        o->Left = int(number("Left", 0, n));
        o->Top = int(number("Top", 0, n));
        o->Width = int(number("Width", 0, n));
        o->Height = int(number("Height", 0, n));
        o->Suppress = flag("Suppress", n);
        if (const QString f = text("Font"); !f.isEmpty()) o->font.Name = f;
        // Accepted sizes are above 0 and at most 200. Anything else, such as "0" or "abc", is
        // faulted and set to 10.
        if (const QString f = text("Size"); !f.isEmpty()) {
            bool ok = false;
            o->font.Size = f.toDouble(&ok);
            // "nan" and "inf" read as numbers, but no font has such a size.
            if (!ok || !std::isfinite(o->font.Size) || o->font.Size <= 0 || o->font.Size > 200) {
                fault(n, QStringLiteral("bad font size \"%1\"").arg(f));
                o->font.Size = 10;
            }
        }
        o->font.Bold = flag("Bold", n);
        o->font.Italic = flag("Italic", n);
        o->font.Underline = flag("Underline", n);
        // Colours are read up to `kColourMax` and stored as unsigned 32-bit values.
        o->TextColor = quint32(number("TextColor", 0, n, true, kColourMax));
        o->CanGrow = flag("CanGrow", n);
        o->BorderColor = quint32(number("BorderColor", 0, n, true, kColourMax));
        o->TopLineStyle = lineStyle("TopLineStyle", LineNone, n);
        o->BottomLineStyle = lineStyle("BottomLineStyle", LineNone, n);
        o->LeftLineStyle = lineStyle("LeftLineStyle", LineNone, n);
        o->RightLineStyle = lineStyle("RightLineStyle", LineNone, n);
        o->LineStyle = lineStyle("LineStyle", LineSingle, n);
        o->LineThickness = int(number("LineThickness", 20, n));
        o->LineColor = quint32(number("LineColor", 0, n, true, kColourMax));
        // Signed, unlike the other colours: an absent FillColor gives -1, and negative values
        // pass.
        o->FillColor = number("FillColor", -1, n, false, kColourMax);
        o->HasDropShadow = flag("HasDropShadow", n);
        // An unknown alignment is faulted and leaves Alignment as the new object had it.
        const QString align = text("Alignment");
        if (align.isEmpty() || align == QLatin1String("left")) o->Alignment = Qt::AlignLeft;
        else if (align == QLatin1String("center")) o->Alignment = Qt::AlignHCenter;
        else if (align == QLatin1String("right")) o->Alignment = Qt::AlignRight;
        else if (align == QLatin1String("justify")) o->Alignment = Qt::AlignJustify;
        else fault(n, QStringLiteral("unknown alignment \"%1\"").arg(align));
        o->column = text("Column");
        o->format = text("Format");
        if (!o->format.isEmpty() && !kFormats.contains(o->format))
            fault(n, QStringLiteral("unknown format \"%1\"").arg(o->format));
        // Only "count" changes the function. An empty value or "sum" leaves it as constructed, and
        // any other value is faulted.
        const QString function = text("Function");
        if (function == QLatin1String("count")) o->function = SummaryFunction::Count;
        else if (!function.isEmpty() && function != QLatin1String("sum"))
            fault(n, QStringLiteral("unknown summary function \"%1\"").arg(function));
        if (const QString sp = text("Special"); !sp.isEmpty()) {
            if (auto k = kSpecials.find(sp); k != kSpecials.end()) o->special = k->second;
            else fault(n, QStringLiteral("unknown special field \"%1\"").arg(sp));
        }
        // Only fields and summaries may name a column. A field with a Special needs none, and
        // neither does a count, but a sum does.
        const bool bound = o->type == ObjectType::Field || o->type == ObjectType::Summary;
        if (o->type == ObjectType::Field && o->column.isEmpty() && o->special == SpecialField::None)
            fault(n, QStringLiteral("a field without a column"));
        if (o->type == ObjectType::Summary && o->column.isEmpty() && o->function == SummaryFunction::Sum)
            fault(n, QStringLiteral("a sum without a column"));
        if (!bound && !o->column.isEmpty()) fault(n, QStringLiteral("a column on an object that is no field"));
        // The file is resolved against the template's folder. On an object that is not a picture,
        // `LoadPicture` is never called, and the same "cannot be read" fault is given.
        if (const QString file = text("File"); !file.isEmpty()) {
            const QString path = folder + QLatin1Char('/') + file;
            if (o->type != ObjectType::Picture || !LoadPicture(o->Picture, path))
                fault(n, QStringLiteral("picture \"%1\" cannot be read").arg(file));
        }
        o->owner_ = &r;
        // Reads up to the end tag, so the reader leaves the object behind. A child element inside
        // an object raises a reader error, which ends the parse. The text is kept only for text
        // objects.
        const QString body = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (o->type == ObjectType::Text) o->text_ = body;
        s.objects_.push_back(std::move(o));
    }

    // Only the first start element is looked at. A root other than `<report>` raises an error that
    // stops reading.
    void read(Report& r, QIODevice& device) {
        xml.setDevice(&device);
        if (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("report")) readReport(r);
            else xml.raiseError(QStringLiteral("the file is no report template (<%1>)").arg(xml.name().toString()));
        }
        // Any reader error is added once, after the faults found before it, with the line where
        // reading stopped.
        if (xml.hasError()) faults->append({file, int(xml.lineNumber()), QString(), xml.errorString()});
    }
};

// Builds "file:line: object: text", leaving out the object part when it is empty. Example:
// "a.xml:12: Total: negative Width: -5".
QString Fault::ToString() const {
    QString s = file + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ");
    if (!object.isEmpty()) s += object + QStringLiteral(": ");
    return s + text;
}

QList<Fault> ParseTemplate(const QString& path, Report& r) {
    QList<Fault> faults;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        faults.append({path, 0, QString(), QStringLiteral("the file cannot be read: %1").arg(f.errorString())});
        return faults;
    }
    Parser p;
    p.file = path;
    p.folder = QFileInfo(path).absolutePath();
    p.faults = &faults;
    p.read(r, f);
    return faults;
}

QList<Fault> CheckTemplateFile(const QString& path) {
    Report r;
    QList<Fault> faults = ParseTemplate(path, r);
    const int line = 0;
    auto has = [&](SectionKind k) {
        for (const auto& s : r.Sections())
            if (s->kind == k) return true;
        return false;
    };
    // The missing Details section is only reported when parsing found nothing, so a broken file
    // does not also get this fault. The room checks below run in either case.
    if (faults.isEmpty() && !has(SectionKind::Details)) faults.append({path, line, QString(), QStringLiteral("no details section")});
    // Usable width and height, in 64 bits because the margins may each be near the int maximum.
    const qint64 width = qint64(r.PaperSize().width()) - r.LeftMargin - r.RightMargin;
    const qint64 height = qint64(r.PaperSize().height()) - r.TopMargin - r.BottomMargin;
    if (width <= 0 || height <= 0) faults.append({path, line, QString(), QStringLiteral("the margins leave no room on the paper")});
    // Headers are collected over all sections before footers are matched, so a footer may come
    // before its header in the file. Columns are lowercased, so case does not matter.
    QSet<QString> headers;
    for (const auto& s : r.Sections()) {
        if (s->kind == SectionKind::GroupHeader) headers.insert(s->groupColumn.toLower());
        // Taller than the room between the top and bottom margins.
        if (s->Height > height) faults.append({path, s->line, s->Name, QStringLiteral("the section is taller than the page")});
        for (const auto& o : s->ReportObjects()) {
            // In 64 bits: a position and a size near the integer limit must not wrap inside.
            if (qint64(o->Left) + o->Width > width || qint64(o->Top) + o->Height > s->Height)
                faults.append({path, o->line, o->Name,
                               QStringLiteral("the object lies outside its section (%1 x %2 twips)").arg(width).arg(s->Height)});
        }
    }
    for (const auto& s : r.Sections())
        if (s->kind == SectionKind::GroupFooter && !headers.contains(s->groupColumn.toLower()))
            faults.append({path, s->line, s->Name, QStringLiteral("a group footer without its header")});
    return faults;
}

}  // namespace report
