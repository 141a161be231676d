// What the list benchmarks share: a connection of the case's own to the shared company, the first
// screen of a list read as a grid shows it, and a query's first page read bare beside it.
#pragma once

#include "bench/generator.h"
#include "lists/listmodel.h"
#include "platform/dao/dao.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace bench {

// A new connection to the shared company at `scale` (1 or 10): a case that opens its own starts
// with the database's cache empty, whatever case ran before it, and is measured after kWarmUp
// seconds of warming up, as a window is used after its first opening.
inline constexpr double kWarmUp = 0.2;
inline std::shared_ptr<dao::Database> OpenCompany(int scale) {
    return dao::DBEngine::CreateWorkspace(QStringLiteral("bench-list-%1").arg(scale))
        ->OpenDatabase(CompanyPath(scale), dao::OpenOptions{});
}

// The first value of a query (Null without rows).
inline dao::Value FirstValue(dao::Database& db, const QString& sql, const dao::Params& params = {}) {
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    const dao::Value v = rs->IsEOF() ? dao::Value() : rs->Get(0);
    rs->Close();
    return v;
}

// The rows a grid shows on opening, every column formatted for display.
inline void ShowFirstScreen(const lists::ListModel& model) {
    constexpr int kRowsOnScreen = 40;
    for (int row = 0; row < std::min(kRowsOnScreen, model.rowCount()); ++row)
        for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(row, c)));
}

// Row `row` of the list as the grid asks for it, every field read: the list is read on up to it
// first where its rows are not known yet.
inline void ReadRow(lists::ListModel& model, int row) {
    while (row >= model.rowCount() && model.canFetchMore({})) model.fetchMore({});
    for (int f = 0; f < model.FieldCount(); ++f) benchmark::DoNotOptimize(model.Value(row, f));
}

// The list's whole query in its order (the record source `model` was given, the same SQL the list
// runs) read bare for its first `rows` rows, every value read.
inline void ReadFirstRowsBare(dao::Database& db, const lists::ListModel& model, const dao::Params& params,
                              int rows = 200) {
    const QString sql = model.RecordSource() + QStringLiteral(" LIMIT %1").arg(rows);
    std::vector<QList<QVariant>> read;
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QList<QVariant> row;
        for (int i = 0; i < rs->FieldCount(); ++i) row << rs->Get(i);
        read.push_back(std::move(row));
    }
    rs->Close();
    benchmark::DoNotOptimize(read.data());
}

// A list's whole query `q` in its order, that order reversed, up to a page of rows: its last rows,
// last first, as reading the end directly gives them.
inline lists::Zapytanie LastPage(lists::Zapytanie q) {
    const qsizetype by = q.sql.lastIndexOf(QLatin1String(" ORDER BY "));
    q.sql = q.sql.left(by) + QStringLiteral(" ORDER BY ") + lists::ReversedOrder({q.sql.mid(by + 10)}).join(QStringLiteral(", ")) +
            QStringLiteral(" LIMIT ?");
    q.params << lists::ListModel().PageSize();
    return q;
}

// The longest the window's thread was kept from its events while `f` ran, in ms: the longest span
// between two firings of a timer set to fire every millisecond, the call's start and end counted as
// firings (what the window's thread is held for at once, the timer's own lateness included).
template <typename F>
double LongestHoldMs(F f) {
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    probe.start();
    f();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e6;
}

// The longest turn of the event loop over the next `ms` milliseconds, in ms.
inline double LongestTurnMs(int ms) {
    return LongestHoldMs([ms] {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    });
}

}  // namespace bench
