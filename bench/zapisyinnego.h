// Another user saving while this program works, for the benchmarks that measure what the program's
// reads cost the others: another copy of the program (a process of the benchmark's own executable)
// saves a contract through the program's own save every 50 ms, or a row of a table of its own at a
// period given, and prints where each save's time went (bench/pomiar.h); the benchmark sorts the
// saves by when they began and sets their figures side by side.
#pragma once

#include "bench/generator.h"
#include "bench/pomiar.h"
#include "bench/uzytkownik.h"
#include "definitions/numeracja.h"
#include "platform/dao/dao.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Runs `zapisz` (one save; false where it was refused) until standard input closes, printing
// "ready" first, then for each save "start wall cpu queue readers writer sync read" (ms since the
// epoch; then ms: the save's wall time, its CPU time, its wait for a CPU, its sleeps for other
// users' reads to end and for another user's write to end, its disk syncs, its reads of the file
// (waits for a CPU in them included); wall -1 for a refused save), and `poZapisie` after each.
inline void ZapisujDoKonca(const std::function<bool()>& zapisz, const std::function<void()>& poZapisie) {
    std::printf("ready\n");
    std::fflush(stdout);
    // The parent closes our standard input to end the run.
    QFile wejscie;
    wejscie.open(stdin, QIODevice::ReadOnly);
    std::atomic<bool> koniec{false};
    QThread* czytelnik = QThread::create([&] {
        char c;
        while (wejscie.read(&c, 1) > 0) {
        }
        koniec = true;
    });
    czytelnik->start();
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    while (!koniec) {
        const qint64 poczatek = QDateTime::currentMSecsSinceEpoch();
        // The wall clock is read first and last, so a wait for a CPU within the other reads counts in it.
        const qint64 sciana = Ns(CLOCK_MONOTONIC);
        const Totals przed = MeasuredFiles::Now();
        const qint64 cpu = Ns(CLOCK_THREAD_CPUTIME_ID), kolejka = QueueNs();
        const bool zapisany = zapisz();
        const double czekal = ms(QueueNs() - kolejka), pracowal = ms(Ns(CLOCK_THREAD_CPUTIME_ID) - cpu);
        const double trwal = ms(Ns(CLOCK_MONOTONIC) - sciana);
        const Totals& po = MeasuredFiles::Now();
        std::printf("%lld %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", poczatek, zapisany ? trwal : -1.0, pracowal, czekal,
                    ms(po.readersWait - przed.readersWait), ms(po.writerWait - przed.writerWait), ms(po.sync - przed.sync),
                    ms(po.read - przed.read));
        std::fflush(stdout);
        poZapisie();
    }
    czytelnik->wait();
    delete czytelnik;
}

// The other user: saves a contract through the program's own save every 50 ms until its standard
// input closes (see ZapisujDoKonca). Returns the process's exit code.
inline int InnyUzytkownik(const QString& path, const QString& haslo) {
    MeasuredFiles::Install();
    auto user = std::make_shared<Tak>();
    // A day of the generated company's last, open year.
    const QDate dzis(kLastYear, 12, 10);
    user->setNow(QDateTime(dzis, QTime(12, 0)));
    ui::install(user);
    qint32 rejestr = 0;
    contracts::PolaUmowy wzor;
    if (!Uzytkownik(path, haslo, QStringLiteral("U1"), dzis, QStringLiteral("Praca"), rejestr, wzor)) return 2;
    const auto db = session::state().BazaDanych;
    ZapisujDoKonca(
        [&] {
            contracts::PolaUmowy p = wzor;
            p.numer = definitions::NumerNastepny(*db, definitions::kUmowy, rejestr, dzis);
            const bool zapisana = contracts::ZapiszUmowe(db, p, QStringLiteral("Umowa [Nowa]:ZapiszDokument")).zapisany;
            if (!zapisana && !user->messages().isEmpty())
                std::fprintf(stderr, "%s\n", qPrintable(user->messages().last().text));
            return zapisana;
        },
        [] { QThread::msleep(50); });
    core::BaseDisconnect();
    return 0;
}

// The table the other user's one-row saves write (InnyZapisujacy): its own, which no list reads.
inline const QString kTabelaInnego = QStringLiteral("bench_zapisy_innego");

// Another user saving one row of a table of its own every `okresMs` ms, each save a transaction
// of its own on its own connection, until its standard input closes (see ZapisujDoKonca). The
// table is made by the caller before the lists it measures open. Returns the process's exit code.
inline int InnyZapisujacy(const QString& path, int okresMs) {
    MeasuredFiles::Install();
    std::shared_ptr<dao::Database> db;
    try {
        db = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(path, {});
    } catch (const dao::DaoError& e) {
        std::fprintf(stderr, "the other user cannot open the file: %s\n", qPrintable(e.description));
        return 2;
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (kiedy) VALUES (?)").arg(kTabelaInnego);
    qint64 nastepny = Ns(CLOCK_MONOTONIC);
    ZapisujDoKonca(
        [&] {
            try {
                dao::TransactionGuard t(*db);
                db->Execute(insert, {QDateTime::currentMSecsSinceEpoch()});
                t.Commit();
                return true;
            } catch (const dao::DaoError& e) {
                std::fprintf(stderr, "a save refused: %s\n", qPrintable(e.description));
                return false;
            }
        },
        [&] {
            // Saves at the period's beats: one that overran the period starts the next at once.
            nastepny += qint64(okresMs) * 1'000'000;
            const qint64 teraz = Ns(CLOCK_MONOTONIC);
            if (nastepny > teraz) QThread::usleep(quint64((nastepny - teraz) / 1000));
            else nastepny = teraz;
        });
    db->Close();
    return 0;
}

// main() of a benchmark with another user: a GUI application, as the program is (the saves fill
// their texts through Qt's GUI text classes). Started as "--inny path password" it is the other
// user, as "--zapisujacy path period" the other user saving a row of a table of its own; else it
// runs `bench` with the executable's path and the application's arguments.
template <class Bench>
int ZInnymUzytkownikiem(int argc, char** argv, Bench bench) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--inny")) return InnyUzytkownik(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("--zapisujacy")) return InnyZapisujacy(args[2], args[3].toInt());
    return bench(QGuiApplication::applicationFilePath(), args);
}

// One save of the other user, ms.
struct Zapis {
    qint64 poczatek = 0;  // ms since the epoch
    double sciana = 0, cpu = 0, kolejka = 0, czytajacy = 0, piszacy = 0, synchronizacja = 0, odczyt = 0;
    double inne = 0;   // the rest: off the CPU for page faults and the like
    double zamki = 0;  // the waits for another user's locks: for reads and for a write
    bool odmowa() const { return sciana < 0; }
};

// The saves the other user printed.
inline std::vector<Zapis> Zapisy(const QByteArray& wyjscie) {
    std::vector<Zapis> zapisy;
    for (const QByteArray& linia : wyjscie.split('\n')) {
        const QList<QByteArray> pola = linia.simplified().split(' ');
        if (pola.size() != 8) continue;
        Zapis z;
        z.poczatek = pola[0].toLongLong();
        double Zapis::* const kolejnosc[] = {&Zapis::sciana,  &Zapis::cpu,            &Zapis::kolejka, &Zapis::czytajacy,
                                             &Zapis::piszacy, &Zapis::synchronizacja, &Zapis::odczyt};
        for (int i = 0; i < int(std::size(kolejnosc)); ++i) z.*kolejnosc[i] = pola[i + 1].toDouble();
        z.inne = std::max(0.0, z.sciana - z.cpu - z.kolejka - z.czytajacy - z.piszacy - z.synchronizacja - z.odczyt);
        z.zamki = z.czytajacy + z.piszacy;
        zapisy.push_back(z);
    }
    return zapisy;
}

// The value below which `part` of `values` lie (the longest for 1).
inline double Percentyl(std::vector<double> values, double part) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(part * double(values.size())))];
}

// The lower end of the 95 % interval of the `part` percentile of what `values` were drawn from: the
// highest value such that the draws up to it lie below that percentile with a chance of 97.5 % at
// least (the count of draws below a percentile is binomial); NaN where too few were drawn to say.
inline double DolnaGranica(std::vector<double> values, double part) {
    std::sort(values.begin(), values.end());
    const int n = int(values.size());
    double atLeast = 0;  // the chance that at least j draws fall below, j going down from n
    for (int j = n; j >= 1; --j) {
        atLeast += std::exp(std::lgamma(n + 1.0) - std::lgamma(j + 1.0) - std::lgamma(n - j + 1.0) + j * std::log(part) +
                            (n - j) * std::log1p(-part));
        if (atLeast >= 0.975) return values[size_t(j - 1)];
    }
    return std::nan("");
}

inline std::vector<double> Pole(const std::vector<Zapis>& zapisy, double Zapis::*p) {
    std::vector<double> v;
    for (const Zapis& z : zapisy) v.push_back(z.*p);
    return v;
}

// A line of the saves' figures: the median, the 90th percentile and the longest of each.
inline void Wypisz(const char* nazwa, const std::vector<Zapis>& zapisy) {
    std::printf("  %-15s %4zu saves", nazwa, zapisy.size());
    const struct {
        const char* nazwa;
        double Zapis::*p;
    } pola[] = {{"wall", &Zapis::sciana},
                {"CPU", &Zapis::cpu},
                {"waiting for a CPU", &Zapis::kolejka},
                {"for reads", &Zapis::czytajacy},
                {"for a write", &Zapis::piszacy},
                {"syncing", &Zapis::synchronizacja},
                {"reading", &Zapis::odczyt},
                {"other", &Zapis::inne}};
    for (const auto& p : pola) {
        const std::vector<double> v = Pole(zapisy, p.p);
        std::printf(", %s %.1f/%.1f/%.1f", p.nazwa, Percentyl(v, 0.5), Percentyl(v, 0.9), Percentyl(v, 1));
    }
    std::printf(" ms (median/90th/longest)\n");
}

}  // namespace bench
