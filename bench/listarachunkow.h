// The bill list of the bill benchmarks: the register with the most bills on a connection of the
// case's own to the shared company, its orders, and the list read on to a place in it.
#pragma once

#include "bench/listview.h"
#include "bills/rachunki.h"
#include "lists/filter.h"
#include "lists/listmodel.h"

#include <string>

namespace bench {

// The bill list of the register with the most bills and its latest period (the window's default
// view, the session's register and period) on a connection of the case's own to the shared company
// at `scale`, which the saves do not write.
struct ListaRachunkow {
    std::shared_ptr<dao::Database> db;
    qint32 rejestr = 0;
    QList<lists::Filtr> filtry;

    // `everyPeriod`: the register's bills of every period (the period's quick filter left empty);
    // `fullestPeriod`: those of its period with the most bills instead of its latest.
    explicit ListaRachunkow(int scale, bool everyPeriod = false, bool fullestPeriod = false) : db(OpenCompany(scale)) {
        rejestr = FirstValue(*db, QStringLiteral("SELECT Indrum FROM umrch GROUP BY Indrum ORDER BY count(*) DESC LIMIT 1")).toInt();
        bills::SzybkiFiltrRachunkow q;
        q.rejestr = rejestr;
        auto rs = db->OpenRecordset(fullestPeriod ? QStringLiteral("SELECT miesiac, rok FROM umrch WHERE Indrum = ? GROUP BY rok, "
                                                                   "miesiac ORDER BY count(*) DESC LIMIT 1")
                                                  : QStringLiteral("SELECT miesiac, rok FROM umrch WHERE Indrum = ? ORDER BY rok DESC, "
                                                                   "miesiac DESC LIMIT 1"),
                                    dao::RecordsetType::ForwardOnly, {q.rejestr});
        if (!everyPeriod) {
            q.miesiac = rs->Get(0).toInt();
            q.rok = rs->Get(1).toInt();
        }
        rs->Close();
        // The window's conditions: its quick filters and no saved filter applied.
        filtry = {bills::FiltrRachunkow(q), lists::Filtr()};
    }
    ~ListaRachunkow() { db->Close(); }

    // The list's whole query in `order`, as the list runs it, and its parameters.
    lists::Zapytanie zapytanie(const QString& order) const {
        const lists::Zapytanie q = lists::Polacz(bills::KarUMRCHSql(), {}, filtry);
        lists::ListModel same;
        same.SetRecordSource(db, q.sql, q.params, order, bills::kKarUMRCHKlucz);
        return {same.RecordSource(), q.params};
    }
};

inline const QString kOrder = QStringLiteral("1");  // the window's order until the user sorts

// The orders of the paging cases: the window's own (along the register's index), the contractor's
// name, which no index gives, and the bill's date, which an index gives with ties; then the
// contract's subject and the bill's gross amount, which no index gives either.
inline const QString kPagingOrders[] = {kOrder, QStringLiteral("7"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("9")};
inline const char* const kPagingOrderNames[] = {"the key order", "by the contractor's name", "by the date", "by the subject",
                                                "by the gross amount"};

// The list in paging order `order` read on from its opening, a page at a time, through the page
// that holds `percent` of its rows; gives the list's rows and the first row of the page after.
struct Miejsce {
    int wiersze = 0, nastepny = 0;
};
inline Miejsce ReadOnTo(lists::ListModel& model, const ListaRachunkow& l, int64_t order, int64_t percent) {
    bills::KarUMRCHCzytaj(model, l.db, l.filtry, kPagingOrders[order]);
    Miejsce m;
    m.wiersze = model.RecordCount();
    model.Requery();
    const int place = int(qint64(m.wiersze) * percent / 100);
    for (m.nastepny = 0; m.nastepny < m.wiersze && m.nastepny <= place; m.nastepny += model.PageSize())
        ReadRow(model, m.nastepny);
    return m;
}

// The rows of the list's query `q` (in its order), and the number of its bill in the middle row, read bare.
struct Srodek {
    int wiersze = 0;
    QString numer;
};
inline Srodek MiddleRow(const ListaRachunkow& l, const lists::Zapytanie& q) {
    Srodek s;
    s.wiersze = FirstValue(*l.db, QStringLiteral("SELECT count(*) FROM (") + q.sql + QStringLiteral(")"), q.params).toInt();
    dao::Params params = q.params;
    params << s.wiersze / 2;
    auto rs = l.db->OpenRecordset(q.sql + QStringLiteral(" LIMIT 1 OFFSET ?"), dao::RecordsetType::ForwardOnly, params);
    if (!rs->IsEOF()) s.numer = rs->Get(2).toString();
    rs->Close();
    return s;
}

// The label of a paging case: its scale and order.
inline std::string ScaleOrderLabel(const benchmark::State& state) {
    return std::to_string(state.range(0)) + "x, " + kPagingOrderNames[state.range(1)];
}

}  // namespace bench
