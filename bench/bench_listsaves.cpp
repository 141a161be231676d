// Another user's saves while a list of the large company (10x) opens: the bill list of its fullest
// register with every month (some 90 000 bills) in the key order and in the contractor's, and the
// contract list of its fullest register with every month (some 45 000 contracts) sorted by the paid
// and by the unpaid sum, either way, as a header click sorts it. In each order the list's first
// page alone, opened again and again (a list that reads no order on a thread of its own), against
// the list opened whole (its first page, then its order read on the list's own thread in short
// statements), beside the order read bare in one statement, as the list read it before. In the
// contractor's order and the sum orders (sorted from every row, the first page not sought among
// the leading table's own first rows) the first page's statement gives every key, in both phases:
// the list opens knowing its order, and no thread reads it. The other user is another copy of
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
#include "contracts/kartoteka.h"
#include "lists/listmodel.h"
#include "lists/orderreader.h"
#include "support/zapisujaca.h"

#include <QElapsedTimer>
#include <QProcess>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

using bench::Zapis;

enum Faza { Strony, Otwarcia, Bare, kFazy };
const char* const kNazwyFaz[] = {"first pages", "list opens", "bare, one statement"};

// A list of the file: its query under the window's conditions, how the window reads it, and the
// statement that reads its key order bare.
struct Lista {
    const char* nazwa;
    QList<lists::Filtr> filtry;
    lists::Zapytanie q;
    QString klucz;         // the rows' key, as field numbers
    QString kluczeTabeli;  // the key order of its leading table's own columns
    QString tabela;
    std::function<void(lists::ListModel&, const std::shared_ptr<dao::Database>&, const QList<lists::Filtr>&, const QString&)>
        czytaj;
    std::function<QString(const QString&)> porzadek;  // the window's order as the list sorts by it
    int wiersze = 0;
};

struct Porzadek {
    const Lista* lista;
    const char* nazwa;
    QString order;
    // The order read bare in one statement, as the list read it before: the leading table's keys
    // sorted by its own columns, or the full query in the list's order.
    QString jednoZapytanie(const std::shared_ptr<dao::Database>& db) const {
        if (order != QLatin1String("1")) return zrodlo(db);
        return QStringLiteral("SELECT ") + lista->tabela + QStringLiteral(".rowid") +
               lista->q.sql.mid(lists::PoczatekFrom(lista->q.sql)) + QStringLiteral(" ORDER BY ") + lista->kluczeTabeli;
    }
    // The list's whole query in this order, as the list runs it.
    QString zrodlo(const std::shared_ptr<dao::Database>& db) const {
        lists::ListModel model;
        model.SetRecordSource(db, lista->q.sql, lista->q.params, lista->porzadek(order), lista->klucz);
        return model.RecordSource();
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
    const auto jeden = [&](const QString& tabela) {
        return bench::Jeden(*db, QStringLiteral("SELECT Indrum FROM %1 GROUP BY Indrum ORDER BY count(*) DESC LIMIT 1").arg(tabela))
            .toInt();
    };
    bills::SzybkiFiltrRachunkow f;
    f.rejestr = jeden(QStringLiteral("umrch"));
    contracts::SzybkiFiltr u;
    u.rejestr = jeden(QStringLiteral("umumo"));
    const auto takSamo = [](const QString& order) { return order; };
    Lista rachunki{"bill list", {bills::FiltrRachunkow(f)}, {}, bills::kKarUMRCHKlucz, QStringLiteral("umrch.Indrum, umrch.Numer"),
                   QStringLiteral("umrch"), bills::KarUMRCHCzytaj, takSamo};
    rachunki.q = lists::Polacz(bills::KarUMRCHSql(), {}, rachunki.filtry);
    Lista umowy{"contract list", {contracts::FiltrKartoteki(u)}, {}, contracts::kKluczPorzadku,
                QStringLiteral("umumo.Indrum, umumo.Numer"), QStringLiteral("umumo"), contracts::KarUMUMOCzytaj,
                contracts::KarUMUMOPorzadek};
    umowy.q = contracts::KarUMUMOZapytanie(umowy.filtry);
    for (Lista* l : {&rachunki, &umowy})
        l->wiersze = bench::Jeden(*db, QStringLiteral("SELECT count(*) FROM (") + l->q.sql + QLatin1Char(')'), l->q.params).toInt();
    const std::vector<Porzadek> porzadki = {{&rachunki, "key", QStringLiteral("1")},
                                            {&rachunki, "contractor", QStringLiteral("7")},
                                            {&umowy, "paid, ascending", QStringLiteral("10 ASC")},
                                            {&umowy, "paid, descending", QStringLiteral("10 DESC")},
                                            {&umowy, "unpaid, ascending", QStringLiteral("11 ASC")},
                                            {&umowy, "unpaid, descending", QStringLiteral("11 DESC")}};
    qint64 klucze = 0;  // read bare, summed so that the reads are not left out
    const auto czytajBare = [&](const Porzadek& p) {
        auto rs = db->OpenRecordset(p.jednoZapytanie(db), dao::RecordsetType::ForwardOnly, p.lista->q.params);
        for (; !rs->IsEOF(); rs->MoveNext()) klucze += rs->Get(rs->FieldCount() - 1).toLongLong();
        rs->Close();
    };

    // Each order read alone first, no other user saving: the list opened whole, and read bare.
    for (const Porzadek& p : porzadki) {
        QElapsedTimer czas;
        czas.start();
        lists::ListModel model;
        p.lista->czytaj(model, db, p.lista->filtry, p.order);
        model.AwaitOrder();
        const double otwarcie = double(czas.nsecsElapsed()) / 1e6;
        const bool cala = model.Complete() && model.rowCount() == p.lista->wiersze;
        czas.restart();
        czytajBare(p);
        std::printf("%s, %s order alone: list opened with %s in %.0f ms, read bare in one statement in %.0f ms\n",
                    p.lista->nazwa, p.nazwa, cala ? "its whole order" : "NO order", otwarcie, double(czas.nsecsElapsed()) / 1e6);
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
                const Porzadek& por = porzadki[size_t(p)];
                while (czas.elapsed() < sekundy * 1000) {
                    if (faza == Bare) {
                        czytajBare(por);
                        continue;
                    }
                    QElapsedTimer jedno;
                    jedno.start();
                    lists::ListModel model;
                    // Over a file it cannot name the list reads its first page and no order.
                    por.lista->czytaj(model, faza == Strony ? std::make_shared<testsupport::Zapisujaca>(db, true) : db,
                                      por.lista->filtry, por.order);
                    if (faza == Otwarcia) {
                        model.AwaitOrder();
                        Wynik& o = otwarcia[p];
                        ++o.ile;
                        if (model.Complete() && model.rowCount() == por.lista->wiersze) {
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
        for (int i = 0; i < 20; ++i) bills::KarUMRCHCzytaj(model, db, rachunki.filtry, QStringLiteral("1"));
        czytajacePo = lists::OrderReader::Running();
    }

    inny.closeWriteChannel();
    inny.waitForFinished(60000);
    db->Close();
    std::vector<std::array<std::vector<Zapis>, kFazy>> wFazie(porzadki.size());
    int odmowy = 0, wszystkie = 0;
    for (const Zapis& z : bench::Zapisy(inny.readAllStandardOutput())) {
        ++wszystkie;
        if (z.odmowa()) ++odmowy;
        for (const Okno& o : okna)
            if (z.poczatek >= o.od && z.poczatek < o.doo && !z.odmowa()) wFazie[size_t(o.porzadek)][o.faza].push_back(z);
    }

    std::printf("bill list of %d rows, contract list of %d rows, %d rounds of %d s per phase; %d saves of the other user, "
                "%d refused\n",
                rachunki.wiersze, umowy.wiersze, rundy, sekundy, wszystkie, odmowy);
    bool dobrze = true;
    for (int p = 0; p < int(porzadki.size()); ++p) {
        std::printf("%s, %s order:\n", porzadki[size_t(p)].lista->nazwa, porzadki[size_t(p)].nazwa);
        for (int faza = 0; faza < kFazy; ++faza) bench::Wypisz(kNazwyFaz[faza], wFazie[size_t(p)][faza]);
        const Wynik& o = otwarcia[p];
        std::printf("  list opens: %d, with the whole order %d, in %.0f ms on average\n", o.ile, o.zPorzadkiem,
                    o.zPorzadkiem ? o.czas / o.zPorzadkiem : 0.0);
        const struct {
            const char* nazwa;
            double Zapis::*p;
        } miary[] = {{"wall", &Zapis::sciana}, {"wait for locks", &Zapis::zamki}};
        for (const auto& m : miary) {
            const double strony = bench::Percentyl(bench::Pole(wFazie[size_t(p)][Strony], m.p), 0.9);
            const double otwarte = bench::Percentyl(bench::Pole(wFazie[size_t(p)][Otwarcia], m.p), 0.9);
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
