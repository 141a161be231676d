// The summaries of the layout: a group's or the report's sums and counts over the same rows, a
// total beyond the money range printed empty and named under the last totals.
#include "platform/report/layout.h"

namespace report {

QString FormatValue(const dao::Value& v, const QString& format);  // report.cpp

dao::Value Composer::summaryValue(const ReportObject& o, int from, int to, bool& beyond) {
    beyond = false;
    qint64 count = 0;
    __int128 units = 0;  // no sum of rows reaches its end
    bool included = false, leftOut = false;
    for (int i = from; i < to; ++i) {
        // A row holding a value some sum cannot take is out of every summary, so all cover the same rows.
        if (size_t(i) < r_.rowLeftOut_.size() && r_.rowLeftOut_[size_t(i)]) {
            leftOut = true;
            continue;
        }
        included = true;
        if (o.bound_ < 0) {
            ++count;
            continue;
        }
        const dao::Value& v = r_.rows_[size_t(i)][size_t(o.bound_)];
        if (dao::IsNull(v)) {
            const auto large = r_.beyond_.find(std::pair(size_t(i), o.bound_));
            if (large == r_.beyond_.end()) continue;
            ++count;
            units += large->second;
            continue;
        }
        ++count;
        if (o.function == SummaryFunction::Sum)
            if (const auto u = ValueUnits(v)) units += *u;
    }
    if (o.function == SummaryFunction::Count) return dao::Value(count);
    // A sum of nothing but rows left out is none: empty, as they print, never 0,00. Rows that
    // add nothing sum to 0,00.
    if (!included && leftOut) return dao::Null();
    if (units > INT64_MAX || units < INT64_MIN) {
        beyond = true;
        return dao::Null();
    }
    return QVariant::fromValue(dao::Currency::fromUnits(std::int64_t(units)));
}

QString Composer::totalName(const Section& s, const ReportObject& o) const {
    QStringList words;
    auto add = [&](QString t) {
        t = t.simplified();
        while (t.endsWith(u':')) t.chop(1);
        if (!t.isEmpty() && !words.contains(t)) words << t;
    };
    for (const auto& x : s.ReportObjects()) {
        if (x->Suppress || x->Left >= o.Left) continue;
        if (x->type == ObjectType::Text) add(x->Text());
        else if (x->type == ObjectType::Field) add(x->DisplayText());
    }
    const int row = r_.current_;
    if (s.groupBound_ >= 0 && row >= 0 && row < int(r_.rows_.size()))
        add(FormatValue(r_.rows_[size_t(row)][size_t(s.groupBound_)], QString()));
    return words.join(u' ');
}

QString Composer::summaryText(const Section& s, const ReportObject& o) {
    const QString format = o.format.isEmpty() && o.function == SummaryFunction::Sum ? QStringLiteral("#,##0.00") : o.format;
    const int n = int(r_.rows_.size());
    const int row = r_.current_;
    bool beyond = false;
    auto named = [&](QString text) {
        if (beyond) beyondTotals_.emplace_back(totalName(s, o), r_.columnHeading(o));
        return text;
    };
    if ((s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) && row >= 0 && row < n) {
        for (const Group& g : groups_)
            if (g.bound == s.groupBound_)
                return named(FormatValue(summaryValue(o, g.start[size_t(row)], g.end[size_t(row)], beyond), format));
    }
    auto it = reportSums_.find(&o);
    if (it == reportSums_.end())
        it = reportSums_.emplace(&o, named(FormatValue(summaryValue(o, 0, n, beyond), format))).first;
    return it->second;
}

}  // namespace report
