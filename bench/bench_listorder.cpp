// The bill list's order arriving while another user saves: the bill list of the large company's
// (10x) fullest register with every month (some 90 000 bills), in every order a header click gives
// (each shown column either way; the number column in its own order), opened and its order awaited
// alone, then with another user saving every 500 ms and every 100 ms. The other user is another
// process (of this executable) on a connection of its own, each save a one-row transaction on a
// table of its own, which no list reads (bench/zapisyinnego.h).
//
// In each order and period: the opens that learnt their order (the list complete, every row
// known) out of those run, and the time from the opening until the order was in, its median and
// 90th percentile; a list that opens knowing its order (sorted from every row, its first page not
// sought among its table's first rows) is told so, and counted in at its first screen. Then a
// count (RecordCount) and a find (FindFirst of the middle bill's number) in a list just opened:
// their wall time and the longest the window's thread was held meanwhile (the order awaited with
// the event loop turning, or read at once where it cannot come).
//
// Goals, printed beside the figures: with another user saving every 500 ms, at least 9 of 10 opens
// learn their order, in at most twice (or 300 ms more than) the time alone, at the median and at
// the 90th percentile; a count and a find never hold the window over 50 ms, whether or not the
// order comes; the other user's saves none refused, their 90th percentile (wall time, and the wait
// for other users' locks) during list opens at most twice, or 50 ms more than, during first pages
// (the list opened over a file it cannot name: its first page and no order).
//
//   bench_listorder [opens per order and period, default 10] [counts and finds each, default 3]
//                   [scale, default 10] [columns, comma-separated field numbers, 1 the window's
//                   own order; default every column shown and the window's own order]
//                   [periods, default 3: 1 alone only, 2 also with saves every 500 ms]
//
// A plain main: each open is timed by the clock around it. It fails (exit code 1) only where it
// could not measure: the other user did not start or saved nothing.
#include "bench/generator.h"
#include "bench/listview.h"
#include "bench/zapisyinnego.h"
#include "bills/rachunki.h"
#include "lists/listmodel.h"
#include "lists/orderreader.h"
#include "lists/sortorder.h"
#include "support/zapisujaca.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using bench::Zapis;

// The bill list's columns a header click sorts by (those shown), as the window names them.
struct Kolumna {
    int pole;  // the field's number, from 1
    const char* naglowek;
};
const Kolumna kKolumny[] = {{2, "Dokument"},          {3, "Numer"},          {4, "Data"},
                            {5, "Nr umowy"},          {7, "Pracownik"},      {8, "Przedmiot umowy"},
                            {9, "Wartosc brutto"},    {10, "PIT"},           {11, "Do wyplaty"},
                            {13, "Sposob zaplaty"},   {14, "Dni"},           {15, "Termin platnosci"},
                            {16, "Ub.Spo.Pracownik"}, {17, "Koszty"},        {18, "Ub.Zdrowotne"},
                            {19, "Podatek"},          {20, "Ub.Spo.Pracodawca"}, {21, "Uwagi"},
                            {22, "Miesiac"},          {23, "Rok"},           {24, "Wprowadzil"},
                            {25, "Zamkniety"}};
constexpr int kKolumnaNumeru = 3;

struct Porzadek {
    QString order;
    QString nazwa;
};

// The window's own order as it opens (the register, then each bill's key): field 1, which no
// header click gives.
constexpr int kPoleOkna = 1;

// The window's own order (where `pola` is empty or names field 1), then every order a header click
// gives on `pola`: ascending and descending, the number column in its own order either way.
std::vector<Porzadek> porzadki(const QList<int>& pola) {
    std::vector<Porzadek> p;
    if (pola.isEmpty() || pola.contains(kPoleOkna)) p.push_back({QStringLiteral("1"), QStringLiteral("the window's own (key)")});
    for (const Kolumna& k : kKolumny) {
        if (!pola.isEmpty() && !pola.contains(k.pole)) continue;
        const QString n = QString::fromLatin1(k.naglowek);
        if (k.pole == kKolumnaNumeru) {
            p.push_back({bills::kKarUMRCHPorzadekNumeru, n + QStringLiteral(", descending")});
            p.push_back({lists::AscendingForm(bills::kKarUMRCHPorzadekNumeru), n + QStringLiteral(", ascending")});
        } else {
            p.push_back({QStringLiteral("%1 ASC").arg(k.pole), n + QStringLiteral(", ascending")});
            p.push_back({QStringLiteral("%1 DESC").arg(k.pole), n + QStringLiteral(", descending")});
        }
    }
    return p;
}

// What the other user's saves are matched with: first pages, list opens (their order awaited),
// counts and finds.
enum Faza { Strony, Otwarcia, Liczenia, kFazy };
const char* const kNazwyFaz[] = {"first pages", "list opens", "counts and finds"};
const char* const kNazwyOkresow[] = {"alone", "saves every 500 ms", "saves every 100 ms"};
const int kOkresy[] = {0, 500, 100};
constexpr int kOkresow = 3;

// The longest an open waits for its order before it is counted as not learnt.
constexpr int kNajdluzejMs = 60000;

struct Okno {
    qint64 od = 0, doo = 0;  // ms since the epoch
    int okres = 0;
    Faza faza = Strony;
};

// The figures of one order in one period.
struct Wynik {
    int otwarcia = 0, nauczone = 0;
    bool znany = false;  // the list opened knowing its order
    std::vector<double> czasy;  // ms, to the order in, of the opens that learnt it
    double pierwszaStrona = 0;  // ms, the first pages' median
    std::vector<double> liczenie, szukanie;  // wall ms
    std::vector<double> wGore, kursor;  // ms: up from the found last bill, the same rows bare through one cursor
    double trzymalLiczenie = 0, trzymalSzukanie = 0;  // the longest hold, ms
};

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Turns the event loop until the list has taken its order in (or has none to read), at most
// kNajdluzejMs: the time the reader ended, ms since `od` was started.
double czekajNaPorzadek(lists::ListModel& model, const QElapsedTimer& od) {
    if (!model.ReadingOrder()) return ms(od);
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    double koniec = -1;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!model.ReadingOrder()) koniec = ms(od);
        if (koniec >= 0 || od.elapsed() > kNajdluzejMs) loop.quit();
    });
    probe.start();
    loop.exec();
    return koniec;
}

int mierz(const QString& program, const QStringList& args) {
    const int ile = args.size() > 1 ? std::max(1, args[1].toInt()) : 10;
    const int liczen = args.size() > 2 ? std::max(1, args[2].toInt()) : 3;
    const int skala = args.size() > 3 ? std::max(1, args[3].toInt()) : 10;
    QList<int> pola;
    if (args.size() > 4)
        for (const QString& p : args[4].split(QLatin1Char(','), Qt::SkipEmptyParts)) pola << p.toInt();
    const std::vector<Porzadek> wszystkie = porzadki(pola);
    const int okresow = args.size() > 5 ? std::clamp(args[5].toInt(), 1, kOkresow) : kOkresow;

    const QString path = bench::RunPath(QStringLiteral("porzadek-%1x.db").arg(skala));
    dao::DBEngine::CopyDatabase(bench::CompanyPath(skala), path, QString());
    auto db = dao::DBEngine::CreateWorkspace(QStringLiteral("lista"))->OpenDatabase(path, {});
    db->Execute(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, kiedy INTEGER)").arg(bench::kTabelaInnego));
    bills::SzybkiFiltrRachunkow f;
    f.rejestr =
        bench::Jeden(*db, QStringLiteral("SELECT Indrum FROM umrch GROUP BY Indrum ORDER BY count(*) DESC LIMIT 1")).toInt();
    const QList<lists::Filtr> filtry = {bills::FiltrRachunkow(f), lists::Filtr()};
    const lists::Zapytanie q = lists::Polacz(bills::KarUMRCHSql(), {}, filtry);
    const int wiersze = bench::Jeden(*db, QStringLiteral("SELECT count(*) FROM (") + q.sql + QLatin1Char(')'), q.params).toInt();
    // The bill the finds look up: the middle one in the key order.
    dao::Value numer;
    {
        auto rs = db->OpenRecordset(q.sql + QStringLiteral(" ORDER BY 1, 3 LIMIT 1 OFFSET ?"), dao::RecordsetType::ForwardOnly,
                                    dao::Params(q.params) << wiersze / 2);
        numer = rs->Get(QStringLiteral("Numer"));
        rs->Close();
    }
    const auto bezNazwy = std::make_shared<testsupport::Zapisujaca>(db, true);

    std::vector<Okno> okna;
    std::map<std::pair<int, int>, Wynik> wyniki;  // (period, order)
    int saved = 0, refused = 0;
    std::vector<std::vector<std::vector<Zapis>>> wFazie(kOkresow, std::vector<std::vector<Zapis>>(kFazy));
    bool inny = true;
    for (int okres = 0; okres < okresow; ++okres) {
        QProcess zapisujacy;
        if (kOkresy[okres] > 0) {
            zapisujacy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            zapisujacy.start(program, {QStringLiteral("--zapisujacy"), path, QString::number(kOkresy[okres])});
            if (!zapisujacy.waitForReadyRead(60000) || !zapisujacy.readLine().startsWith("ready")) {
                std::fprintf(stderr, "the other user did not start\n");
                inny = false;
                break;
            }
        }
        for (int p = 0; p < int(wszystkie.size()); ++p) {
            const Porzadek& por = wszystkie[size_t(p)];
            Wynik& w = wyniki[{okres, p}];
            // Where a long run is: on stderr, beside the table printed at its end.
            std::fprintf(stderr, "%s, %s\n", kNazwyOkresow[okres], qPrintable(por.nazwa));
            const auto faza = [&](Faza fz, const auto& krok) {
                Okno o{QDateTime::currentMSecsSinceEpoch(), 0, okres, fz};
                krok();
                o.doo = QDateTime::currentMSecsSinceEpoch();
                okna.push_back(o);
            };
            // The first page alone: over a file it cannot name the list reads no order.
            faza(Strony, [&] {
                std::vector<double> strony;
                for (int i = 0; i < ile; ++i) {
                    QElapsedTimer czas;
                    czas.start();
                    lists::ListModel model;
                    bills::KarUMRCHCzytaj(model, bezNazwy, filtry, por.order);
                    bench::ShowFirstScreen(model);
                    strony.push_back(ms(czas));
                }
                w.pierwszaStrona = bench::Percentyl(strony, 0.5);
            });
            faza(Otwarcia, [&] {
                for (int i = 0; i < ile; ++i) {
                    QElapsedTimer czas;
                    czas.start();
                    lists::ListModel model;
                    bills::KarUMRCHCzytaj(model, db, filtry, por.order);
                    bench::ShowFirstScreen(model);
                    w.znany = !model.ReadingOrder();
                    const double in = czekajNaPorzadek(model, czas);
                    ++w.otwarcia;
                    if (in >= 0 && model.Complete() && model.rowCount() == wiersze) {
                        ++w.nauczone;
                        w.czasy.push_back(in);
                    }
                }
            });
            faza(Liczenia, [&] {
                for (int i = 0; i < liczen; ++i) {
                    for (const bool szukaj : {false, true}) {
                        lists::ListModel model;
                        bills::KarUMRCHCzytaj(model, db, filtry, por.order);
                        bench::ShowFirstScreen(model);
                        QElapsedTimer czas;
                        czas.start();
                        bool dobrze = true;
                        const double trzymal = bench::LongestHoldMs([&] {
                            if (szukaj) dobrze = model.FindFirst(QStringLiteral("Numer"), numer) >= 0;
                            else dobrze = model.RecordCount() == wiersze;
                        });
                        if (!dobrze) std::fprintf(stderr, "%s: a %s went wrong\n", qPrintable(por.nazwa), szukaj ? "find" : "count");
                        (szukaj ? w.szukanie : w.liczenie).push_back(ms(czas));
                        double& najdluzej = szukaj ? w.trzymalSzukanie : w.trzymalLiczenie;
                        najdluzej = std::max(najdluzej, trzymal);
                    }
                }
            });
            // Up from the found last bill, and one cursor beside it: alone only.
            if (kOkresy[okres] == 0)
                for (int i = 0; i < liczen; ++i) {
                    lists::ListModel model;
                    bills::KarUMRCHCzytaj(model, db, filtry, por.order);
                    bench::ShowFirstScreen(model);
                    QElapsedTimer od;
                    od.start();
                    czekajNaPorzadek(model, od);
                    const int ostatni = model.RecordCount() - 1;
                    const dao::Value numerOstatniego = ostatni >= 0 ? model.Value(ostatni, 2) : dao::Value();
                    lists::ListModel wraca;
                    bills::KarUMRCHCzytaj(wraca, db, filtry, por.order);
                    bench::ShowFirstScreen(wraca);
                    const int znaleziony = wraca.FindFirst(QStringLiteral("Numer"), numerOstatniego);
                    QElapsedTimer czas;
                    czas.start();
                    for (int row = znaleziony; row >= 0; --row) bench::ReadRow(wraca, row);
                    w.wGore.push_back(ms(czas));
                    czas.restart();
                    auto rs = db->OpenRecordset(wraca.RecordSource(), dao::RecordsetType::ForwardOnly, q.params);
                    for (; !rs->IsEOF(); rs->MoveNext())
                        for (int f = 0; f < rs->FieldCount(); ++f) (void)rs->Get(f);
                    rs->Close();
                    w.kursor.push_back(ms(czas));
                }
        }
        if (kOkresy[okres] > 0) {
            zapisujacy.closeWriteChannel();
            zapisujacy.waitForFinished(60000);
            const std::vector<Zapis> zapisy = bench::Zapisy(zapisujacy.readAllStandardOutput());
            inny = inny && zapisujacy.exitCode() == 0 && !zapisy.empty();
            for (const Zapis& z : zapisy) {
                ++saved;
                if (z.odmowa()) {
                    ++refused;
                    continue;
                }
                for (const Okno& o : okna)
                    if (o.okres == okres && z.poczatek >= o.od && z.poczatek < o.doo) wFazie[size_t(okres)][o.faza].push_back(z);
            }
        }
    }
    db->Close();
    if (!inny) {
        std::fprintf(stderr, "the other user did not start or saved nothing\n");
        return 1;
    }

    std::printf("bill list of %d rows (%dx), %d opens and %d counts and finds per order and period; %d saves of the other "
                "user, %d refused\n",
                wiersze, skala, ile, liczen, saved, refused);
    std::printf("%-30s %-20s %9s %8s %8s %8s  %-6s %14s %14s %9s %9s\n", "order", "period", "learnt", "p50 ms", "p90 ms",
                "1st page", "goal", "count p50/max", "find p50/max", "count held", "find held");
    bool dobrze = refused == 0;
    for (int p = 0; p < int(wszystkie.size()); ++p) {
        const Wynik& sam = wyniki[{0, p}];
        for (int okres = 0; okres < okresow; ++okres) {
            const Wynik& w = wyniki[{okres, p}];
            const double p50 = bench::Percentyl(w.czasy, 0.5), p90 = bench::Percentyl(w.czasy, 0.9);
            const auto w2 = [](double x, double alone) { return x <= std::max(2 * alone, alone + 300); };
            const char* cel = "";
            if (kOkresy[okres] == 500) {
                const bool spelniony = w.nauczone * 10 >= 9 * w.otwarcia && w2(p50, bench::Percentyl(sam.czasy, 0.5)) &&
                                       w2(p90, bench::Percentyl(sam.czasy, 0.9));
                cel = spelniony ? "met" : "missed";
                dobrze = dobrze && spelniony;
            }
            const bool trzymal = w.trzymalLiczenie <= 50 && w.trzymalSzukanie <= 50;
            dobrze = dobrze && trzymal;
            std::printf("%-30s %-20s %4d/%-4d %8.0f %8.0f %8.1f  %-6s %6.0f/%-7.0f %6.0f/%-7.0f %9.1f %9.1f%s%s\n",
                        okres == 0 ? qPrintable(wszystkie[size_t(p)].nazwa) : "", kNazwyOkresow[okres], w.nauczone, w.otwarcia, p50, p90,
                        w.pierwszaStrona, cel, bench::Percentyl(w.liczenie, 0.5), bench::Percentyl(w.liczenie, 1),
                        bench::Percentyl(w.szukanie, 0.5), bench::Percentyl(w.szukanie, 1), w.trzymalLiczenie, w.trzymalSzukanie,
                        trzymal ? "" : " (held over 50 ms)", w.znany ? " (the order known at the opening)" : "");
        }
    }
    std::printf("%-30s %12s %12s %8s\n", "up from the found last bill", "up p50 ms", "cursor p50", "ratio");
    for (int p = 0; p < int(wszystkie.size()); ++p) {
        const Wynik& sam = wyniki[{0, p}];
        const double gora = bench::Percentyl(sam.wGore, 0.5), kursor = bench::Percentyl(sam.kursor, 0.5);
        const bool spelniony = gora <= 3 * kursor;
        dobrze = dobrze && spelniony;
        std::printf("%-30s %12.0f %12.0f %8.2f  %s\n", qPrintable(wszystkie[size_t(p)].nazwa), gora, kursor, kursor > 0 ? gora / kursor : 0.0,
                    spelniony ? "met" : "missed");
    }
    for (int okres = 1; okres < okresow; ++okres) {
        std::printf("the other user's %s:\n", kNazwyOkresow[okres]);
        for (int faza = 0; faza < kFazy; ++faza) bench::Wypisz(kNazwyFaz[faza], wFazie[size_t(okres)][size_t(faza)]);
        const struct {
            const char* nazwa;
            double Zapis::*p;
        } miary[] = {{"wall", &Zapis::sciana}, {"wait for locks", &Zapis::zamki}};
        for (const auto& m : miary) {
            const double strony = bench::Percentyl(bench::Pole(wFazie[size_t(okres)][Strony], m.p), 0.9);
            const double otwarte = bench::Percentyl(bench::Pole(wFazie[size_t(okres)][Otwarcia], m.p), 0.9);
            const bool spelniony = otwarte <= std::max(2 * strony, strony + 50);
            std::printf("  %-14s p90: during list opens %6.1f ms, during first pages %6.1f ms: %s\n", m.nazwa, otwarte, strony,
                        spelniony ? "met" : "missed");
            dobrze = dobrze && spelniony;
        }
    }
    std::printf("order readers running at the end: %d\n", lists::OrderReader::Running());
    std::printf("peak memory %.0f MB\n", bench::PeakResidentMegabytes());
    std::printf("%s\n", dobrze ? "goals met" : "goals missed");
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return bench::ZInnymUzytkownikiem(argc, argv, mierz); }
