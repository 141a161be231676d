// What the yearly PIT-11 benchmarks share: the print dialog as the statement reads it for a yearly
// form, and a company of workers that each have "PIT-4" bills in the year printed.
#pragma once

#include "bench/generator.h"
#include "core/database.h"
#include "declarations/pit11.h"
#include "platform/report/report.h"
#include "reports/objects.h"
#include "reports/parameters.h"
#include "reports/printdialog.h"
#include "reports/queries.h"
#include "session/session.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace bench {

// The print dialog of a yearly form: no document, no list.
class OknoRoczne : public reports::OknoWydruku {
    struct Pusta : reports::ListaSzablonow {
        int ListCount() const override { return 0; }
        void AddItem(const QString&, const QString&) override {}
        void Clear() override {}
    } lista_;
    struct Bez : reports::SiatkaParametrow {
        void AddParam(const QString&, const QString&, const QString&, const QVariant&, const QString&, int,
                      const QString&, const QString&, const QString&, double, double) override {}
        void Clear() override {}
        int Row() const override { return 0; }
        void setRow(int) override {}
        QVariant Value() const override { return {}; }
        QString Text() const override { return {}; }
    } siatka_;

public:
    QString Caption() const override { return QStringLiteral("PIT-11"); }
    QString MasSzab() const override { return QStringLiteral("PIT8B"); }
    std::optional<QVariant> ParRap(int) const override { return std::nullopt; }
    reports::ListaSzablonow& lstSzablon() override { return lista_; }
    reports::SiatkaParametrow& parParam() override { return siatka_; }
};

// A folder for the process's company and output, removed at its end.
inline QTemporaryDir& Pit11Folder() {
    static QTemporaryDir dir;
    return dir;
}

// A company of `pracownicy` contractors, connected as the program's database, whose bills of 2023
// are moved to `rok`; whether every contractor then has a "PIT-4" bill in `rok`.
inline bool Pit11Firma(int pracownicy, int rok) {
    const QString path = Pit11Folder().filePath(QStringLiteral("pit11.db"));
    GenerateCompany(path, pracownicy, 40000, 100000);
    if (!core::BaseConnect(path, QString())) return false;
    const auto& db = session::state().BazaDanych;
    if (rok != 2023) db->Execute(QStringLiteral("UPDATE umrch SET Rok = ? WHERE Rok = 2023"), {rok});
    auto rs = db->OpenRecordset(
        QStringLiteral("SELECT count(DISTINCT umumo.Indbio) FROM umrch, umumo WHERE umrch.Indrum = umumo.Indrum "
                       "And umrch.Numumo = umumo.Numer And umrch.PIT = 'PIT-4' And umrch.Rok = ?"),
        dao::RecordsetType::ForwardOnly, {rok});
    const qint64 z = rs->Get(0).toLongLong();
    rs->Close();
    return z == pracownicy;
}

// What one print run of the yearly form took: seconds in all, laying out and drawing the PDF.
struct Pit11Czas {
    double razem = 0, uklad = 0, pdf = 0;
    int strony = 0;
};

// The yearly PIT-11 of `rok` from its statement to a finished PDF of every page, as the print
// command runs it; without the page events the income rows and office lookups are left out.
inline Pit11Czas Pit11Drukuj(int rok, bool zdarzenia) {
    reports::RapParamsClear();
    reports::RapParamAdd(false, QStringLiteral("Rok"), QStringLiteral("WHERE"), QStringLiteral("COMBO"),
                         dao::Value(rok), QStringLiteral("NUMBER"), 0, QStringLiteral("umrch.Rok"),
                         QStringLiteral("="), QString(), QString());
    const QString szablon = QStringLiteral("rapPIT8B12");
    OknoRoczne okno;
    Pit11Czas c;
    QElapsedTimer t;
    t.start();
    const auto q = reports::RapSqlGet(okno, szablon);
    auto rs = session::state().BazaDanych->OpenRecordset(q.sql, dao::RecordsetType::Snapshot, q.params);
    report::Report rap;
    rap.Load(QStringLiteral(ZELMOR_TEMPLATES), reports::RapObjectGet(szablon));
    rap.SetDataSource(*rs);
    if (zdarzenia) declarations::Pit11Zdarzenia(rap, szablon, declarations::ParRapy(8));
    QElapsedTimer u;
    u.start();
    rap.Layout();
    c.uklad = double(u.nsecsElapsed()) / 1e9;
    u.restart();
    rap.ExportPdf(Pit11Folder().filePath(QStringLiteral("pit11.pdf")));
    c.pdf = double(u.nsecsElapsed()) / 1e9;
    c.strony = rap.PageCount();
    rs->Close();
    c.razem = double(t.nsecsElapsed()) / 1e9;
    return c;
}

// main() of the PIT-11 benchmarks: they lay out text and write PDF, so a QGuiApplication.
inline int Pit11Main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::BaseDisconnect();
    return 0;
}

}  // namespace bench
