// The template object: loading, lookups by name, the data source and the values of fields.
#include "platform/report/report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/dao/readable.h"
#include "platform/report/layout.h"
#include "platform/report/loader.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace report {

QString TemplatesFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("templates")); }

QColor ToQColor(quint32 c) { return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)); }

int ReportObject::Kind() const {
    switch (type) {
    case ObjectType::Field:
    case ObjectType::Summary: return 1;
    case ObjectType::Text: return 2;
    case ObjectType::Line: return 3;
    case ObjectType::Box: return 4;
    case ObjectType::Picture: return 5;
    }
    return 0;
}

dao::Value ReportObject::Value() const {
    if (!owner_ || bound_ < 0 || type != ObjectType::Field) return dao::Null();
    const int row = owner_->current_;
    if (row < 0 || row >= int(owner_->rows_.size())) return dao::Null();
    return owner_->rows_[size_t(row)][size_t(bound_)];
}

QString FormatValue(const dao::Value& v, const QString& format) {
    if (dao::IsNull(v)) return QString();
    const QLocale locale;
    const bool grouped = format.startsWith(QLatin1Char('#'));
    const QString group = grouped ? locale.groupSeparator() : QString();
    const int decimals = format.endsWith(QLatin1String(".00")) ? 2 : 0;
    const bool number = !format.isEmpty() && format != QLatin1String("dd.mm.yyyy");
    if (v.typeId() == qMetaTypeId<dao::Currency>() || number) {
        std::optional<dao::Currency> amount;
        if (v.typeId() == qMetaTypeId<dao::Currency>()) amount = v.value<dao::Currency>();
        else if (v.typeId() == QMetaType::QString) amount = dao::Currency::tryFromText(v.toString());
        else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok) amount = dao::Currency::tryFromDouble(d);
        }
        if (amount) return amount->format(format.isEmpty() ? 2 : decimals, locale.decimalPoint(),
                                          format.isEmpty() ? locale.groupSeparator() : group, locale.negativeSign());
    }
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Tak") : QStringLiteral("Nie");
    case QMetaType::Double: return locale.toString(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

namespace {

// A plain decimal beyond the money type ("-1234567890123456789.12"), as an exact sum gives one.
std::optional<__int128> PlainDecimalUnits(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^(-?)([0-9]{1,30})(?:\\.([0-9]{1,4}))?$"));
    const QRegularExpressionMatch m = plain.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    __int128 units = 0;
    for (const QChar c : m.captured(2)) units = units * 10 + c.digitValue();
    QString fraction = m.captured(3);
    fraction = fraction.leftJustified(dao::Currency::kDecimals, u'0');
    for (const QChar c : fraction) units = units * 10 + c.digitValue();
    return m.captured(1).isEmpty() ? units : -units;
}

// Units of 1/10000 złoty rounded to the grosz, half away from zero, as an amount prints.
__int128 NaGrosze(__int128 units) {
    constexpr int kGrosz = dao::Currency::kScale / 100;
    __int128 q = units / kGrosz;
    const __int128 r = units % kGrosz;
    if ((r < 0 ? -r : r) * 2 >= kGrosz) q += units < 0 ? -1 : 1;
    return q * kGrosz;
}

}  // namespace

std::optional<__int128> ValueUnits(const dao::Value& v) {
    if (dao::IsNull(v)) return std::nullopt;
    const int type = v.typeId();
    if (type == qMetaTypeId<dao::Currency>()) return v.value<dao::Currency>().units;
    switch (type) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Long: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::ULong:
        return __int128(v.toLongLong()) * dao::Currency::kScale;
    case QMetaType::QString:
        if (const auto c = dao::Currency::tryFromText(v.toString())) return c->units;
        return PlainDecimalUnits(v.toString());
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) return std::nullopt;
        if (const auto c = dao::Currency::tryFromDouble(d)) return c->units;
        return std::nullopt;
    }
    }
}

std::optional<dao::Currency> PrintedAmount(const dao::Value& v, std::optional<__int128>& beyond) {
    beyond.reset();
    std::optional<__int128> units = ValueUnits(v);
    if (!units) return std::nullopt;
    *units = NaGrosze(*units);
    if (*units >= INT64_MIN && *units <= INT64_MAX) return dao::Currency::fromUnits(std::int64_t(*units));
    beyond = units;
    return std::nullopt;
}

QString ReportObject::DisplayText() const {
    if (type == ObjectType::Text) return text_;
    if (type == ObjectType::Field) return FormatValue(Value(), format);
    return QString();
}

ReportObject& Section::Object(const QString& name) {
    for (auto& o : objects_)
        if (o->Name.compare(name, Qt::CaseInsensitive) == 0) {
            if (owner_ && !owner_->formatting_) owner_->pages_.reset();
            return *o;
        }
    throw ReportError(ErrObjectNotFound, QStringLiteral("Sekcja %1 nie ma obiektu %2").arg(Name, name));
}

Report::Report() = default;
Report::~Report() = default;

void Report::clear() {
    loaded_ = false;
    name_.clear();
    file_.clear();
    sections_.clear();
    handlers_.clear();
    columns_.clear();
    rows_.clear();
    unreadable_.clear();
    unreadableRows_.clear();
    computed_.clear();
    computedRows_.clear();
    noAmount_.clear();
    noAmountRows_.clear();
    rowLeftOut_.clear();
    beyond_.clear();
    beyondCells_.clear();
    notes_.clear();
    current_ = -1;
    pages_.reset();
    Title.clear();
    ReportComments.clear();
    PaperOrientation = 1;
    LeftMargin = RightMargin = TopMargin = BottomMargin = 1134;
    Logo = QImage();
    DisplayProgressDialog = false;
    ExportOptions = {};
}

void Report::Load(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name + QStringLiteral(".xml"));
    if (!QFileInfo::exists(path)) {
        clear();
        throw ReportError(ErrTemplateMissing, QStringLiteral("Brak szablonu raportu %1 (%2)").arg(name, path));
    }
    LoadFile(path);
}

void Report::LoadFile(const QString& path) {
    clear();
    const QList<Fault> faults = ParseTemplate(path, *this);
    if (!faults.isEmpty()) {
        clear();
        const int number = QFileInfo::exists(path) ? ErrTemplateDamaged : ErrTemplateMissing;
        throw ReportError(number, QStringLiteral("Uszkodzony szablon raportu: ") + faults.first().ToString());
    }
    for (auto& s : sections_)
        if (s->Width == 0) s->Width = PrintableWidth();
    name_ = QFileInfo(path).completeBaseName();
    file_ = path;
    loaded_ = true;
}

void Report::Unload() { clear(); }

QSizeF Report::PaperSize() const {
    const QSizeF a4(11906, 16838);  // 210 x 297 mm
    return PaperOrientation == 2 ? a4.transposed() : a4;
}

int Report::PrintableWidth() const {
    // Margins a program set near the integer limit leave no room rather than wrap around.
    const qint64 w = qint64(PaperSize().width()) - LeftMargin - RightMargin;
    return int(std::clamp<qint64>(w, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Section& Report::Sections(const QString& name) {
    for (auto& s : sections_)
        if (s->Name.compare(name, Qt::CaseInsensitive) == 0) {
            if (!formatting_) pages_.reset();
            return *s;
        }
    throw ReportError(ErrSectionNotFound, QStringLiteral("Szablon %1 nie ma sekcji %2").arg(name_, name));
}

ReportObject& Report::Object(const QString& name) {
    for (auto& s : sections_)
        for (auto& o : s->objects_)
            if (o->Name.compare(name, Qt::CaseInsensitive) == 0) {
                if (!formatting_) pages_.reset();
                return *o;
            }
    throw ReportError(ErrObjectNotFound, QStringLiteral("Szablon %1 nie ma obiektu %2").arg(name_, name));
}

bool Report::HasObject(const QString& name) const {
    for (const auto& s : sections_)
        for (const auto& o : s->objects_)
            if (o->Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void Report::OnFormat(const QString& sectionName, FormatHandler handler) {
    Sections(sectionName);  // throws for a section the template lacks
    handlers_[sectionName.toLower()] = std::move(handler);
}

namespace {

// The recordset column a template names: an alias or column name (case ignored), or
// "table.column" through the column's source.
int FindColumn(const QList<dao::FieldInfo>& infos, const QString& name) {
    for (int i = 0; i < infos.size(); ++i)
        if (infos[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString table = name.left(dot), field = name.mid(dot + 1);
        for (int i = 0; i < infos.size(); ++i)
            if (infos[i].sourceTable.compare(table, Qt::CaseInsensitive) == 0 &&
                infos[i].sourceField.compare(field, Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

}  // namespace

dao::Value ReadValue(const dao::Recordset& rs, int i, bool& unreadable) {
    dao::Value v = dao::GetReadable(rs, i, unreadable);
    if (!unreadable && v.typeId() == QMetaType::Double && !dao::Currency::tryFromDouble(v.toDouble())) {
        unreadable = true;
        v = dao::Null();
    }
    return v;
}

QString Report::columnHeading(const ReportObject& o) const {
    const ReportObject* best = nullptr;
    int most = 0;
    for (const auto& s : sections_) {
        if (s->kind != SectionKind::PageHeader) continue;
        for (const auto& h : s->objects_) {
            // The house names column headings "kol…"; a heading line across the page is none.
            if (h->type != ObjectType::Text || h->text_.trimmed().isEmpty() ||
                !h->Name.startsWith(QLatin1String("kol"), Qt::CaseInsensitive))
                continue;
            const int common = std::min(h->Right(), o.Right()) - std::max(h->Left, o.Left);
            if (common > most) {
                most = common;
                best = h.get();
            }
        }
    }
    return best ? best->text_.simplified() : QString();
}

QString BeyondRangeNote(const std::vector<std::pair<QString, QString>>& figures) {
    QStringList names;
    QList<QStringList> columns;
    for (const auto& [name, column] : figures) {
        qsizetype i = names.indexOf(name);
        if (i < 0) {
            names << name;
            columns << QStringList();
            i = names.size() - 1;
        }
        if (!column.isEmpty() && !columns[i].contains(column)) columns[i] << column;
    }
    QStringList parts;
    for (qsizetype i = 0; i < names.size(); ++i)
        parts << (columns[i].isEmpty() ? names[i]
                                       : names[i] + QStringLiteral(" (") + columns[i].join(QStringLiteral(", ")) + u')');
    return QStringLiteral("Kwoty poza zakresem, który program może wydrukować (w wydruku puste): ") +
           parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

void Report::SetDataSource(dao::Recordset& rs, bool sums) {
    if (!loaded_) throw ReportError(ErrNotLoaded, QStringLiteral("Szablon raportu nie jest załadowany"));
    QList<dao::FieldInfo> infos;
    for (int i = 0; i < rs.FieldCount(); ++i) infos.append(rs.Field(i));
    // Every column the template names, once, in the order first named.
    std::vector<int> source;
    QStringList names;
    auto need = [&](const QString& column, const QString& owner) {
        const int found = names.indexOf(column, 0);
        if (found >= 0) return found;
        for (int k = 0; k < names.size(); ++k)
            if (names[k].compare(column, Qt::CaseInsensitive) == 0) return k;
        const int i = FindColumn(infos, column);
        if (i < 0)
            throw ReportError(ErrColumnNotFound,
                              QStringLiteral("Dane raportu %1 nie mają kolumny %2 (%3)").arg(name_, column, owner));
        names.append(column);
        source.push_back(i);
        return int(names.size()) - 1;
    };
    std::vector<std::pair<ReportObject*, int>> binding;
    std::vector<std::pair<Section*, int>> groups;
    std::vector<int> naming;  // the columns the details print in fields
    std::map<int, QString> headings;  // the columns the details print, by their headings
    std::vector<bool> summed;         // per column: some sum adds it
    std::vector<bool> amounts;        // per column: some field or sum shows it as an amount
    auto mark = [](std::vector<bool>& marks, int i) {
        if (marks.size() <= size_t(i)) marks.resize(size_t(i) + 1, false);
        marks[size_t(i)] = true;
    };
    for (auto& s : sections_) {
        if (!s->groupColumn.isEmpty()) groups.emplace_back(s.get(), need(s->groupColumn, s->Name));
        for (auto& o : s->objects_)
            if ((o->type == ObjectType::Field || o->type == ObjectType::Summary) && !o->column.isEmpty()) {
                const int i = need(o->column, o->Name);
                binding.emplace_back(o.get(), i);
                if (s->kind == SectionKind::Details && o->type == ObjectType::Field) {
                    naming.push_back(i);
                    headings.emplace(i, columnHeading(*o));
                }
                if (o->type == ObjectType::Summary && o->function == SummaryFunction::Sum) mark(summed, i);
                if (o->format.endsWith(QLatin1String(".00"))) mark(amounts, i);
            }
    }
    std::vector<std::vector<dao::Value>> rows;
    std::vector<size_t> unreadable, computed, noAmount;
    std::vector<bool> rowLeftOut;
    std::map<std::pair<size_t, int>, __int128> beyond;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::vector<dao::Value> row;
        row.reserve(source.size());
        bool leftOut = false, sumLeftOut = false;
        LeftOut kind = LeftOut::None;  // the row's worst: what it is named for under the totals
        for (int i : source) {
            const int column = int(row.size());
            // What the file holds, or what the query computes from it (no column of a table).
            const bool stored = !infos[i].sourceTable.isEmpty();
            // `beyondHere`: a finite number the money type cannot hold, which only a computation gives.
            // An infinity is what a sum over an amount the file holds as no amount gives (SumaKwot):
            // like every other value that cannot be read, it is named for what the file holds.
            bool u = false, noAmountHere = false, beyondHere = false;
            dao::Value v = dao::GetReadable(rs, i, u);
            const bool amount = size_t(column) < amounts.size() && amounts[size_t(column)];
            std::optional<__int128> units;  // an amount beyond the money type
            if (!u && v.typeId() == QMetaType::Double && !dao::Currency::tryFromDouble(v.toDouble())) {
                const long double x = std::nearbyintl(static_cast<long double>(v.toDouble()) * dao::Currency::kScale);
                beyondHere = std::isfinite(v.toDouble());
                if (std::fabs(x) < 1e36L) units = static_cast<__int128>(x);
                else u = true;
            } else if (!u && amount && !dao::IsNull(v)) {
                // An amount the data give as a number or, a sum given exactly, as a text: taken in
                // the money type, so that no double comes between it and what prints and adds it,
                // and at the grosz it prints, so that a total adds what its rows print (an amount
                // another program stored with more decimals would otherwise add a part of a grosz
                // per row, and 3 × 0,005 print as 0,01 0,01 0,01 under a total of 0,02).
                if (const auto printed = PrintedAmount(v, units)) v = QVariant::fromValue(*printed);
                else if (!units) {
                    u = true;
                    // A text column printed as an amount holds what is no amount; a number column
                    // holding a text holds what cannot be read.
                    noAmountHere = infos[i].type == dao::DataType::Text || infos[i].type == dao::DataType::Memo;
                }
            }
            if (units) {
                // With sums, an amount beyond the money range is a statement's sum too large to
                // print: its units are kept for the totals over it. Otherwise it is a value the
                // report cannot take.
                if (sums) beyond.emplace(std::pair(rows.size(), column), *units);
                else u = true;
            }
            if (u || units) v = dao::Null();
            row.push_back(std::move(v));
            if (u) sumLeftOut = sumLeftOut || (size_t(column) < summed.size() && summed[size_t(column)]);
            leftOut = leftOut || u;
            if (u) {
                const LeftOut here = noAmountHere               ? LeftOut::NoAmount
                                     : stored || !beyondHere ? LeftOut::Stored
                                                             : LeftOut::Computed;
                kind = std::max(kind, here);
            }
        }
        if (leftOut) {
            switch (kind) {
            case LeftOut::Stored: unreadable.push_back(rows.size()); break;
            case LeftOut::NoAmount: noAmount.push_back(rows.size()); break;
            case LeftOut::Computed:
            case LeftOut::None: computed.push_back(rows.size()); break;
            }
        }
        rowLeftOut.push_back(sumLeftOut);
        rows.push_back(std::move(row));
    }
    // A row is named by the texts its details print.
    auto rowName = [&](size_t r) {
        QStringList texts;
        for (int i : naming) {
            const dao::Value& v = rows[r][size_t(i)];
            if (v.typeId() != QMetaType::QString) continue;
            const QString t = v.toString().trimmed();
            // Names and numbers, not the long texts a document prints.
            if (!t.isEmpty() && t.size() <= 80 && !t.contains(u'\n') && !t.startsWith(QLatin1String("{\\rtf"))) texts << t;
        }
        texts.removeDuplicates();
        return texts.isEmpty() ? QStringLiteral("wiersz %1").arg(r + 1) : texts.join(u' ');
    };
    QStringList leftOutNames, computedNames, noAmountNames;
    for (size_t r : unreadable) leftOutNames << rowName(r);
    for (size_t r : computed) computedNames << rowName(r);
    for (size_t r : noAmount) noAmountNames << rowName(r);
    std::vector<std::pair<QString, QString>> beyondCells;
    for (const auto& [cell, units] : beyond) {
        const auto h = headings.find(cell.second);
        beyondCells.emplace_back(rowName(cell.first), h == headings.end() ? QString() : h->second);
    }
    for (auto& [o, i] : binding) o->bound_ = i;
    for (auto& [s, i] : groups) s->groupBound_ = i;
    columns_ = names;
    rows_ = std::move(rows);
    unreadable_ = leftOutNames;
    unreadableRows_ = std::move(unreadable);
    computed_ = computedNames;
    computedRows_ = std::move(computed);
    noAmount_ = noAmountNames;
    noAmountRows_ = std::move(noAmount);
    rowLeftOut_ = std::move(rowLeftOut);
    beyond_ = std::move(beyond);
    beyondCells_ = std::move(beyondCells);
    current_ = -1;
    pages_.reset();
}

void Report::SetUnreadableRows(const QStringList& names) {
    unreadable_ = names;
    pages_.reset();
}

void Report::NameUnreadableRowsBy(const QStringList& columns) {
    std::vector<int> bound;
    for (const QString& c : columns) {
        qsizetype i = 0;
        while (i < columns_.size() && columns_[i].compare(c, Qt::CaseInsensitive) != 0) ++i;
        if (i == columns_.size()) return;
        bound.push_back(int(i));
    }
    const auto named = [&](const std::vector<size_t>& rows) {
        QStringList names;
        for (size_t r : rows) {
            QStringList texts;
            for (int i : bound)
                if (const QString t = rows_[r][size_t(i)].toString().trimmed(); !t.isEmpty()) texts << t;
            names << (texts.isEmpty() ? QStringLiteral("wiersz %1").arg(r + 1) : texts.join(u' '));
        }
        return names;
    };
    computed_ = named(computedRows_);
    noAmount_ = named(noAmountRows_);
    SetUnreadableRows(named(unreadableRows_));
}

void Report::SetNotes(const QStringList& lines) {
    notes_ = lines;
    pages_.reset();
}

void Report::Layout() {
    if (!loaded_) throw ReportError(ErrNotLoaded, QStringLiteral("Szablon raportu nie jest załadowany"));
    pages_ = Composer(*this).Run();
    pages_->paper = paperKey();
}

QList<int> Report::paperKey() const { return {PaperOrientation, LeftMargin, RightMargin, TopMargin, BottomMargin}; }

void Report::ensureLaidOut() const {
    if (loaded_ && (!pages_ || !pages_->kept || pages_->paper != paperKey())) const_cast<Report*>(this)->Layout();
}

}  // namespace report
