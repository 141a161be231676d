// Another user's save while the large company (10x), its planner statistics dropped, is opened by
// the program, which makes them at the open: plain and encrypted. The other user is another copy
// of the program (a process of this executable) saving a contract through the program's own save
// every 50 ms. Goal: no save that began during the open takes more than twice the longest of the
// saves in the 1.5 s alone before it (a save's own time varies with the machine's other work, so
// the worst is compared with the worst); the median alone is printed too. The same open of the
// encrypted file with its statistics kept shows what the open itself holds the others for (its key
// is derived before the file is read). The figures are printed; the run fails (exit code 1) when
// the goal is missed in any case.
//
//   bench_statistics [rounds, default 3]
//
// A plain main: the measure is the longest save during one open, not a timed call.
#include "bench/generator.h"
#include "bench/uzytkownik.h"
#include "definitions/numeracja.h"
#include "platform/dao/dao.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The other user: saves a contract every 50 ms until its standard input closes, printing for each
// save "start duration" (ms since the epoch, ms; duration -1 for a refused save).
int innyUzytkownik(const QString& path, const QString& haslo) {
    auto user = std::make_shared<bench::Tak>();
    // A day of the generated company's last, open year.
    const QDate dzis(bench::kLastYear, 12, 10);
    user->setNow(QDateTime(dzis, QTime(12, 0)));
    ui::install(user);
    qint32 rejestr = 0;
    contracts::PolaUmowy wzor;
    if (!bench::Uzytkownik(path, haslo, QStringLiteral("U1"), dzis, QStringLiteral("Praca"), rejestr, wzor)) return 2;
    const auto db = session::state().BazaDanych;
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
    while (!koniec) {
        contracts::PolaUmowy p = wzor;
        p.numer = definitions::NumerNastepny(*db, definitions::kUmowy, rejestr, dzis);
        const qint64 poczatek = QDateTime::currentMSecsSinceEpoch();
        QElapsedTimer t;
        t.start();
        const bool zapisana = contracts::ZapiszUmowe(db, p, QStringLiteral("Umowa [Nowa]:ZapiszDokument")).zapisany;
        std::printf("%lld %.2f\n", poczatek, zapisana ? double(t.nsecsElapsed()) / 1e6 : -1.0);
        if (!zapisana && !user->messages().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(user->messages().last().text));
        std::fflush(stdout);
        QThread::msleep(50);
    }
    czytelnik->wait();
    delete czytelnik;
    core::BaseDisconnect();
    return 0;
}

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

struct Wynik {
    double sam = 0;         // median of the saves before the open
    double samNajdluzszy = 0;  // the longest of them
    double otwarcie = 0;    // the open, ms
    double najdluzszy = 0;  // the longest save that began during the open
    int odmowy = 0;
    bool dobrze = true;
};

Wynik runda(const QString& program, const QString& path, const QString& haslo, bool bezStatystyk) {
    Wynik w;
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
    QElapsedTimer t;
    t.start();
    {
        auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("otwarcie"));
        auto db = ws->OpenDatabase(path, {false, false, haslo});
        w.otwarcie = double(t.nsecsElapsed()) / 1e6;
        const qint64 doKonca = QDateTime::currentMSecsSinceEpoch();
        QThread::msleep(300);
        inny.closeWriteChannel();
        inny.waitForFinished(60000);
        db->Close();
        ws->Close();
        std::vector<double> sam;
        for (const QByteArray& linia : inny.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> pola = linia.simplified().split(' ');
            if (pola.size() != 2) continue;
            const qint64 poczatek = pola[0].toLongLong();
            const double ms = pola[1].toDouble();
            if (ms < 0) ++w.odmowy;
            else if (poczatek >= samOd && poczatek < od) sam.push_back(ms);
            else if (poczatek >= od && poczatek <= doKonca) w.najdluzszy = std::max(w.najdluzszy, ms);
        }
        std::sort(sam.begin(), sam.end());
        w.sam = sam.empty() ? 0 : sam[sam.size() / 2];
        w.samNajdluzszy = sam.empty() ? 0 : sam.back();
    }
    w.dobrze = inny.exitCode() == 0 && w.odmowy == 0 && w.sam > 0 && w.najdluzszy <= 2 * w.samNajdluzszy;
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--inny")) return innyUzytkownik(args[2], args[3]);
    const int rundy = args.size() > 1 ? std::max(1, args[1].toInt()) : 3;
    bool dobrze = true;
    try {
        const QString zrodlo = bench::LargeCompanyPath();
        const QString jawna = bench::RunPath(QStringLiteral("jawna.db"));
        const QString szyfrowana = bench::RunPath(QStringLiteral("szyfrowana.db"));
        dao::DBEngine::CopyDatabase(zrodlo, jawna, QString());
        dao::DBEngine::CompactDatabaseAs(zrodlo, szyfrowana, QString(), QStringLiteral("haslo"));
        // The same open of a file that has its statistics shows what the open costs the others
        // without them.
        const struct {
            const char* nazwa;
            QString path, haslo;
            bool bezStatystyk;
        } przypadki[] = {{"plain", jawna, QString(), true},
                         {"encrypted", szyfrowana, QStringLiteral("haslo"), true},
                         {"encrypted, statistics kept", szyfrowana, QStringLiteral("haslo"), false}};
        for (const auto& c : przypadki) {
            for (int r = 0; r < rundy; ++r) {
                const Wynik w = runda(app.applicationFilePath(), c.path, c.haslo, c.bezStatystyk);
                std::printf("%-9s save alone %5.1f ms (longest %5.1f), open %7.1f ms, longest save begun during the "
                            "open %6.1f ms (%.2fx the longest alone, %.2fx the median)%s\n",
                            c.nazwa, w.sam, w.samNajdluzszy, w.otwarcie, w.najdluzszy,
                            w.samNajdluzszy > 0 ? w.najdluzszy / w.samNajdluzszy : 0.0,
                            w.sam > 0 ? w.najdluzszy / w.sam : 0.0, w.odmowy ? ", a save was refused" : "");
                std::fflush(stdout);
                dobrze = dobrze && w.dobrze;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::printf("%s\n", dobrze ? "goal met" : "goal missed");
    return dobrze ? 0 : 1;
}
