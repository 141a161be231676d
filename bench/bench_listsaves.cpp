// Another user's saves while the bill list of the large company (10x, its fullest register with
// every month: some 90 000 bills) opens, in the key order and in the contractor's: the list's first
// page alone, opened again and again (a list that reads no order), against the list opened whole
// (its first page, then its order read on the list's own thread in short statements), beside the
// order read bare in one statement, as the list read it before. The other user is another copy of
// the program (a process of this executable) saving a contract through the program's own save
// every 50 ms (bench/zapisyinnego.h). The phases take turns in rounds, so the file and the machine
// are alike for each.
//
// Goal, in each order: no save refused, and the saves' 90th percentile (wall time, and the wait
// for other users' locks) during list opens at most twice, or 50 ms more than, during first pages.
// Printed beside it: how many opens had their whole order and in what time; the order readers
// running after 20 refreshes of one list in a row (goal: one at most); the process's peak memory.
// The run fails (exit code 1) only where it could not measure: the other user did not start or
// saved nothing, or a save was refused.
//
//   bench_listsaves [seconds per phase and round, default 2] [rounds, default 3]
//
// A plain main: the measure is the saves' waits during the phases, not a timed call.
#include "bench/generator.h"
#include "bench/zapisyinnego.h"
#include "bills/rachunki.h"
#include "lists/listmodel.h"
#include "lists/orderreader.h"
#include "support/zapisujaca.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <map>
#include <vector>

namespace {

using bench::Zapis;

enum Faza { Strony, Otwarcia, Bare, kFazy };
const char* const kNazwyFaz[] = {"first pages", "list opens", "bare, one statement"};

struct Porzadek {
    const char* nazwa;
    QString order;
    // The order read bare in one statement, as the list read it before: the leading table's keys
    // sorted by its own columns, or the full query in the list's order.
    QString jednoZapytanie(const lists::Zapytanie& q, const lists::ListModel& model) const {
        if (order != QLatin1String("1")) return model.RecordSource();
        return QStringLiteral("SELECT umrch.rowid") + q.sql.mid(lists::PoczatekFrom(q.sql)) +
               QStringLiteral(" ORDER BY umrch.Indrum, umrch.Numer");
    }
};

struct Okno {
    qint64 od = 0, doo = 0;  // ms since the epoch
    Faza faza = Strony;
    int porzadek = 0;
};

struct Wynik {
    int ile = 0, zPorzadkiem = 0;
    double czas = 0;  // ms, to the order in
};

int mierz(const QString& program, const QStringList& args) {
    const int sekundy = args.size() > 1 ? std::max(1, args[1].toInt()) : 2;
    const int rundy = args.size() > 2 ? std::max(1, args[2].toInt()) : 3;

    const QString path = bench::RunPath(QStringLiteral("rachunki.db"));
    dao::DBEngine::CopyDatabase(bench::LargeCompanyPath(), path, QString());
    auto db = dao::DBEngine::CreateWorkspace(QStringLiteral("lista"))->OpenDatabase(path, {});
    bills::SzybkiFiltrRachunkow f;
    f.rejestr = bench::Jeden(*db, QStringLiteral("SELECT Indrum FROM umrch GROUP BY Indrum ORDER BY count(*) DESC LIMIT 1")).toInt();
    const QList<lists::Filtr> filtry{bills::FiltrRachunkow(f)};
    const lists::Zapytanie q = lists::Polacz(bills::KarUMRCHSql(), {}, filtry);
    const int wiersze = bench::Jeden(*db, QStringLiteral("SELECT count(*) FROM (") + q.sql + QLatin1Char(')'), q.params).toInt();
    const std::vector<Porzadek> porzadki = {{"key", QStringLiteral("1")}, {"contractor", QStringLiteral("7")}};
    qint64 klucze = 0;  // read bare, summed so that the reads are not left out

    // Each order read alone first, no other user saving: the list opened whole, and read bare.
    for (const Porzadek& p : porzadki) {
        QElapsedTimer czas;
        czas.start();
        lists::ListModel model;
        bills::KarUMRCHCzytaj(model, db, filtry, p.order);
        model.AwaitOrder();
        const double otwarcie = double(czas.nsecsElapsed()) / 1e6;
        const bool cala = model.Complete() && model.rowCount() == wiersze;
        czas.restart();
        auto rs = db->OpenRecordset(p.jednoZapytanie(q, model), dao::RecordsetType::ForwardOnly, q.params);
        for (; !rs->IsEOF(); rs->MoveNext()) klucze += rs->Get(rs->FieldCount() - 1).toLongLong();
        rs->Close();
        std::printf("%s order alone: list opened with %s in %.0f ms, read bare in one statement in %.0f ms\n", p.nazwa,
                    cala ? "its whole order" : "NO order", otwarcie, double(czas.nsecsElapsed()) / 1e6);
    }

    QProcess inny;
    inny.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    inny.start(program, {QStringLiteral("--inny"), path, QString()});
    if (!inny.waitForReadyRead(60000) || !inny.readLine().startsWith("ready")) {
        std::fprintf(stderr, "the other user did not start\n");
        return 1;
    }

    std::vector<Okno> okna;
    std::map<int, Wynik> otwarcia;
    for (int runda = 0; runda < rundy; ++runda) {
        for (int p = 0; p < int(porzadki.size()); ++p) {
            for (int faza = 0; faza < kFazy; ++faza) {
                Okno okno{QDateTime::currentMSecsSinceEpoch(), 0, Faza(faza), p};
                QElapsedTimer czas;
                czas.start();
                while (czas.elapsed() < sekundy * 1000) {
                    lists::ListModel model;
                    if (faza == Bare) {
                        model.SetRecordSource(db, q.sql, q.params, porzadki[p].order, bills::kKarUMRCHKlucz);
                        auto rs = db->OpenRecordset(porzadki[p].jednoZapytanie(q, model), dao::RecordsetType::ForwardOnly, q.params);
                        for (; !rs->IsEOF(); rs->MoveNext()) klucze += rs->Get(rs->FieldCount() - 1).toLongLong();
                        rs->Close();
                        continue;
                    }
                    QElapsedTimer jedno;
                    jedno.start();
                    // Over a file it cannot name the list reads its first page and no order.
                    bills::KarUMRCHCzytaj(model, faza == Strony ? std::make_shared<testsupport::Zapisujaca>(db, true) : db,
                                          filtry, porzadki[p].order);
                    if (faza == Otwarcia) {
                        model.AwaitOrder();
                        Wynik& o = otwarcia[p];
                        ++o.ile;
                        if (model.Complete() && model.rowCount() == wiersze) {
                            ++o.zPorzadkiem;
                            o.czas += double(jedno.nsecsElapsed()) / 1e6;
                        }
                    }
                }
                okno.doo = QDateTime::currentMSecsSinceEpoch();
                okna.push_back(okno);
            }
        }
    }

    // One list refreshed 20 times in a row: each refresh lets the reader before go.
    int czytajacePo = 0;
    {
        lists::ListModel model;
        for (int i = 0; i < 20; ++i) bills::KarUMRCHCzytaj(model, db, filtry, QStringLiteral("1"));
        czytajacePo = lists::OrderReader::Running();
    }

    inny.closeWriteChannel();
    inny.waitForFinished(60000);
    db->Close();
    std::vector<Zapis> wFazie[2][kFazy];
    int odmowy = 0, wszystkie = 0;
    for (const Zapis& z : bench::Zapisy(inny.readAllStandardOutput())) {
        ++wszystkie;
        if (z.odmowa()) ++odmowy;
        for (const Okno& o : okna)
            if (z.poczatek >= o.od && z.poczatek < o.doo && !z.odmowa()) wFazie[o.porzadek][o.faza].push_back(z);
    }

    std::printf("bill list of %d rows, %d rounds of %d s per phase; %d saves of the other user, %d refused\n", wiersze, rundy,
                sekundy, wszystkie, odmowy);
    bool dobrze = true;
    for (int p = 0; p < int(porzadki.size()); ++p) {
        std::printf("%s order:\n", porzadki[p].nazwa);
        for (int faza = 0; faza < kFazy; ++faza) bench::Wypisz(kNazwyFaz[faza], wFazie[p][faza]);
        const Wynik& o = otwarcia[p];
        std::printf("  list opens: %d, with the whole order %d, in %.0f ms on average\n", o.ile, o.zPorzadkiem,
                    o.zPorzadkiem ? o.czas / o.zPorzadkiem : 0.0);
        const struct {
            const char* nazwa;
            double Zapis::*p;
        } miary[] = {{"wall", &Zapis::sciana}, {"wait for locks", &Zapis::zamki}};
        for (const auto& m : miary) {
            const double strony = bench::Percentyl(bench::Pole(wFazie[p][Strony], m.p), 0.9);
            const double otwarte = bench::Percentyl(bench::Pole(wFazie[p][Otwarcia], m.p), 0.9);
            const bool spelniony = otwarte <= std::max(2 * strony, strony + 50);
            std::printf("  %-14s p90: during list opens %6.1f ms, during first pages %6.1f ms: %s\n", m.nazwa, otwarte, strony,
                        spelniony ? "met" : "missed");
            dobrze = dobrze && spelniony;
        }
    }
    std::printf("order readers running after 20 refreshes of one list: %d\n", czytajacePo);
    std::printf("peak memory %.0f MB (keys read bare: %lld)\n", bench::PeakResidentMegabytes(), klucze);
    std::printf("%s\n", odmowy == 0 && dobrze && czytajacePo <= 1 ? "goal met" : "goal missed");
    const bool zmierzone = inny.exitCode() == 0 && wszystkie > 0 && odmowy == 0;
    return zmierzone ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return bench::ZInnymUzytkownikiem(argc, argv, mierz); }
