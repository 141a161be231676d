// Another user's saves while the large company (10x), its planner statistics dropped, is opened by
// the program, which makes them at the open: plain and encrypted. The same open of the encrypted
// file with its statistics kept shows what the open itself holds the others for. The other user is
// another copy of the program (a process of this executable) saving a contract through the
// program's own save every 50 ms; it measures where each save's time goes (bench/pomiar.h): CPU,
// waiting for a CPU, waiting for the opening program's reads or write, disk syncs.
//
// Goal: the open holds no other user's save. The verdict sets like against like: the saves begun
// during the opens against the saves alone in the 1.5 s before each open of the same rounds, pooled
// over all rounds, by the same statistics: the median and the 90th percentile of their wall time,
// and of their raw wait for another user's locks (the busy handler's sleeps for the open's reads and
// for its write), nothing taken off. A statistic during the opens holds the others when it is above
// the same statistic alone beyond the sampling error of the saves during the opens: when the lower
// end of its 95 % interval (from the order of the saves, no assumption on how their times spread)
// is above the value alone. Where the saves during the opens are too few to bound a statistic
// (an open shorter than a few saves), the case is not judged and says so.
// The verdict is printed ("goal met" or "goal missed"); the run fails (exit code 1) only where it
// could not measure: the other user did not start or saved nothing alone, or a save was refused.
//
//   bench_statistics [rounds, default 10]
//
// A plain main: the measure is the saves' waits during one open, not a timed call.
#include "bench/generator.h"
#include "bench/zapisyinnego.h"
#include "platform/dao/dao.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int exec(const QString& path, const QString& haslo, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    if (!haslo.isEmpty()) {
        const QByteArray k = haslo.toUtf8();
        sqlite3_key(db, k.constData(), int(k.size()));
    }
    sqlite3_busy_timeout(db, 20000);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

using bench::Zapis;

struct Runda {
    std::vector<Zapis> sam, wTrakcie;  // the saves begun in the 1.5 s before the open, and during it
    double otwarcie = 0;               // the open, ms
    bench::Totals pliki;               // the opening program's holds on the file
    int odmowy = 0;
    bool dobrze = true;
};

Runda runda(const QString& program, const QString& path, const QString& haslo, bool bezStatystyk) {
    Runda w;
    QProcess inny;
    inny.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    inny.start(program, {QStringLiteral("--inny"), path, haslo});
    if (!inny.waitForReadyRead(60000) || !inny.readLine().startsWith("ready")) {
        w.dobrze = false;
        return w;
    }
    if (bezStatystyk) exec(path, haslo, "DELETE FROM sqlite_stat1");
    // The saves alone begin after that deletion, which holds the file as a long save would.
    const qint64 samOd = QDateTime::currentMSecsSinceEpoch();
    QThread::msleep(1500);
    const qint64 od = QDateTime::currentMSecsSinceEpoch();
    bench::MeasuredFiles::Now() = {};
    const qint64 start = bench::Ns(CLOCK_MONOTONIC);
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("otwarcie"));
    auto db = ws->OpenDatabase(path, {false, false, haslo});
    w.otwarcie = double(bench::Ns(CLOCK_MONOTONIC) - start) / 1e6;
    w.pliki = bench::MeasuredFiles::Now();
    const qint64 doKonca = QDateTime::currentMSecsSinceEpoch();
    QThread::msleep(300);
    inny.closeWriteChannel();
    inny.waitForFinished(60000);
    db->Close();
    ws->Close();
    for (const Zapis& z : bench::Zapisy(inny.readAllStandardOutput())) {
        if (z.odmowa()) ++w.odmowy;
        else if (z.poczatek >= samOd && z.poczatek < od) w.sam.push_back(z);
        else if (z.poczatek >= od && z.poczatek <= doKonca) w.wTrakcie.push_back(z);
    }
    w.dobrze = inny.exitCode() == 0 && w.odmowy == 0 && !w.sam.empty();
    return w;
}

int mierz(const QString& program, const QStringList& args) {
    const int rundy = args.size() > 1 ? std::max(1, args[1].toInt()) : 10;
    bool dobrze = true, zmierzone = true;
    try {
        const QString zrodlo = bench::LargeCompanyPath();
        const QString jawna = bench::RunPath(QStringLiteral("jawna.db"));
        const QString szyfrowana = bench::RunPath(QStringLiteral("szyfrowana.db"));
        dao::DBEngine::CopyDatabase(zrodlo, jawna, QString());
        dao::DBEngine::CompactDatabaseAs(zrodlo, szyfrowana, QString(), QStringLiteral("haslo"));
        bench::MeasuredFiles::Install();
        const struct {
            const char* nazwa;
            QString path, haslo;
            bool bezStatystyk;
        } przypadki[] = {{"plain", jawna, QString(), true},
                         {"encrypted", szyfrowana, QStringLiteral("haslo"), true},
                         {"encrypted, statistics kept", szyfrowana, QStringLiteral("haslo"), false}};
        for (const auto& c : przypadki) {
            std::vector<Zapis> sam, wTrakcie;
            for (int r = 0; r < rundy; ++r) {
                const Runda w = runda(program, c.path, c.haslo, c.bezStatystyk);
                std::printf("%-9s open %7.1f ms: longest read lock %5.1f ms (%4.1f CPU, %5.1f waiting for a CPU, %5.1f "
                            "reading), write lock %5.1f ms; %2zu saves during it, the longest waited %5.1f ms for its "
                            "locks%s\n",
                            c.nazwa, w.otwarcie, double(w.pliki.readHold) / 1e6, double(w.pliki.readHoldCpu) / 1e6,
                            double(w.pliki.readHoldQueue) / 1e6, double(w.pliki.readHoldRead) / 1e6,
                            double(w.pliki.writeHold) / 1e6, w.wTrakcie.size(), bench::Percentyl(bench::Pole(w.wTrakcie, &Zapis::zamki), 1),
                            w.odmowy ? ", a save was refused" : "");
                std::fflush(stdout);
                sam.insert(sam.end(), w.sam.begin(), w.sam.end());
                wTrakcie.insert(wTrakcie.end(), w.wTrakcie.begin(), w.wTrakcie.end());
                zmierzone = zmierzone && w.dobrze;
            }
            std::printf("%s, %d rounds:\n", c.nazwa, rundy);
            bench::Wypisz("alone", sam);
            bench::Wypisz("during the open", wTrakcie);
            bool trzyma = false, zaMalo = false;
            const struct {
                const char* nazwa;
                double Zapis::*p;
            } miary[] = {{"wall", &Zapis::sciana}, {"wait for locks", &Zapis::zamki}};
            for (const auto& m : miary) {
                const std::vector<double> samV = bench::Pole(sam, m.p), wTrakcieV = bench::Pole(wTrakcie, m.p);
                for (const double part : {0.5, 0.9}) {
                    const double samo = bench::Percentyl(samV, part), podczas = bench::Percentyl(wTrakcieV, part);
                    const double granica = bench::DolnaGranica(wTrakcieV, part);
                    const bool wiecej = granica > samo;
                    std::printf("  %-14s p%02d: during the open %6.1f ms (at least %6.1f ms), alone %6.1f ms: %s\n", m.nazwa,
                                int(part * 100), podczas, granica, samo,
                                std::isnan(granica) ? "too few saves to tell" : wiecej ? "longer" : "not longer");
                    trzyma = trzyma || wiecej;
                    zaMalo = zaMalo || std::isnan(granica);
                }
            }
            std::printf("  %s\n", trzyma ? "held" : zaMalo ? "not judged: too few saves during the opens" : "not held");
            std::fflush(stdout);
            dobrze = dobrze && !trzyma;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::printf("%s\n", !zmierzone ? "the run failed" : dobrze ? "goal met" : "goal missed");
    return zmierzone ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return bench::ZInnymUzytkownikiem(argc, argv, mierz); }
