// Several users of one office saving into one register of one company file at once: four copies of
// the program (processes of this executable) each save contracts and a bill for each, through the
// program's own saves, in a register that numbers by itself. Goal: no save refused or lost, none
// failing on a lock, every number once; the throughput is printed, and the run fails (exit code 1)
// when a save was refused or lost.
//
//   bench_multiuser [saves per process, default 100]
//
// A plain main: the measure is the whole run of four processes, not one call.
#include "bench/uzytkownik.h"
#include "bills/billcalculation.h"
#include "bills/rachunek.h"
#include "bills/warunki.h"
#include "contracts/zapis.h"
#include "core/database.h"
#include "core/errorshow.h"
#include "definitions/numeracja.h"
#include "fundor/fundor.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"
#include "session/rights.h"
#include "session/session.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kProcesses = 4;

using bench::Tak;

struct Wynik {
    int zapisane = 0;
    int odmowy = 0;
    int blokady = 0;
    int przenumerowane = 0;
};

// One copy of the program: `ile` contracts, each with one bill.
int kopia(const QString& path, int kto, int ile) {
    auto user = std::make_shared<Tak>();
    const QDate dzis = QDate::currentDate();
    user->setNow(QDateTime(dzis, QTime(12, 0)));
    ui::install(user);
    Wynik w;
    core::SetErrorObserver([&](const QString&, const core::ErrorInfo& e) {
        if (e.number == dao::ErrTableLocked || e.number == dao::ErrFileBusy ||
            e.description.contains(QLatin1String("locked")))
            ++w.blokady;
    });
    qint32 rejestr = 0;
    contracts::PolaUmowy wzor;
    if (!bench::Uzytkownik(path, QString(), QStringLiteral("U%1").arg(kto), dzis, QStringLiteral("Praca %1").arg(kto),
                           rejestr, wzor))
        return 2;
    const auto db = session::state().BazaDanych;
    bills::BillCalculation calc;
    calc.setParams({dao::Currency::fromInteger(200), false});
    calc.setYear(dzis.year());

    const int komunikatyPrzed = int(user->messages().size());
    for (int i = 0; i < ile; ++i) {
        contracts::PolaUmowy p = wzor;
        // The number the form shows when it opens; the save draws it again inside its write.
        p.numer = definitions::NumerNastepny(*db, definitions::kUmowy, rejestr, dzis);
        const QString pokazany = p.numer;
        if (contracts::ZapiszUmowe(db, p, QStringLiteral("Umowa [Nowa]:ZapiszDokument")).zapisany) {
            ++w.zapisane;
            if (p.numer != pokazany) ++w.przenumerowane;
        } else {
            ++w.odmowy;
            continue;
        }
        bills::DaneRachunku d;
        d.data = dzis;
        d.numer = definitions::NumerNastepny(*db, definitions::kRachunki, rejestr, dzis);
        const QString pokazanyRachunek = d.numer;
        const bills::UmowaRachunku u = bills::UmowaWczytaj(*db, rejestr, p.numer, d.numer);
        bills::UmowaDoRachunku(u, p.numer, d);
        calc.loadContractTerms(u.terms);
        calc.setValue(bills::Box::txtWartBrutto, dao::Currency::fromInteger(400));
        d.kalkulacja = calc.state();
        const bills::WynikZapisu r = bills::ZapiszRachunek(db, d, true, QString(), QStringLiteral("Rachunek [Nowy]"));
        if (r.stan == bills::WynikZapisu::Stan::Zapisany) {
            ++w.zapisane;
            if (d.numer != pokazanyRachunek) ++w.przenumerowane;
        } else {
            ++w.odmowy;
        }
    }
    // Every message but the notices of a renumbered document is a refusal or an error.
    int inne = 0;
    for (int i = komunikatyPrzed; i < user->messages().size(); ++i)
        if (!user->messages()[i].text.contains(QStringLiteral("został w międzyczasie nadany"))) ++inne;
    core::BaseDisconnect();
    std::printf("%d %d %d %d %d\n", w.zapisane, w.odmowy, w.blokady, w.przenumerowane, inne);
    std::fflush(stdout);
    return 0;
}

int glowny(const QString& program, int ile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firma.db"));
    fundor::AddDemoData(path, QString(), QDate::currentDate());
    {
        auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("przygotowanie"));
        auto db = ws->OpenDatabase(path, {});
        db->Execute(QStringLiteral("UPDATE swrum SET NumAuto = -1, NumEdycja = 0"));
        db->Close();
        ws->Close();
    }
    const auto policz = [&](const char* tabela) {
        auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("liczenie"));
        auto db = ws->OpenDatabase(path, {});
        const int n = bench::Jeden(*db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
        db->Close();
        ws->Close();
        return n;
    };
    const int przed = policz("umumo") + policz("umrch");

    // Each copy keeps its settings and error log in the run's own folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    QList<QProcess*> kopie;
    QElapsedTimer czas;
    czas.start();
    for (int k = 0; k < kProcesses; ++k) {
        auto* p = new QProcess;
        p->setProcessEnvironment(env);
        p->start(program, {QStringLiteral("--kopia"), path, QString::number(k + 1), QString::number(ile)});
        kopie.append(p);
    }
    Wynik suma;
    int inne = 0, zle = 0;
    for (int k = 0; k < kProcesses; ++k) {
        QProcess* p = kopie[k];
        p->waitForFinished(-1);
        const QStringList pola = QString::fromUtf8(p->readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0 || pola.size() != 5) {
            ++zle;
            std::fprintf(stderr, "copy %d failed: %s\n", k + 1, p->readAllStandardError().constData());
        } else {
            suma.zapisane += pola[0].toInt();
            suma.odmowy += pola[1].toInt();
            suma.blokady += pola[2].toInt();
            suma.przenumerowane += pola[3].toInt();
            inne += pola[4].toInt();
        }
        delete p;
    }
    const double sekundy = double(czas.elapsed()) / 1000.0;
    const int zapisanych = policz("umumo") + policz("umrch") - przed;
    const QStringList kontrola = dao::DBEngine::CheckDatabase(path, QString());

    std::printf("processes                 %d\n", kProcesses);
    std::printf("saves asked               %d\n", kProcesses * ile * 2);
    std::printf("saves done                %d\n", suma.zapisane);
    std::printf("rows written              %d\n", zapisanych);
    std::printf("refused                   %d\n", suma.odmowy);
    std::printf("failed on a lock          %d\n", suma.blokady);
    std::printf("other messages            %d\n", inne);
    std::printf("renumbered (told)         %d\n", suma.przenumerowane);
    std::printf("integrity                 %s\n", kontrola.isEmpty() ? "ok" : qPrintable(kontrola.join(QLatin1Char(';'))));
    std::printf("time                      %.2f s\n", sekundy);
    std::printf("throughput                %.1f saves/s\n", sekundy > 0 ? suma.zapisane / sekundy : 0.0);
    const bool dobrze = zle == 0 && suma.odmowy == 0 && suma.blokady == 0 && inne == 0 && kontrola.isEmpty() &&
                        suma.zapisane == kProcesses * ile * 2 && zapisanych == suma.zapisane;
    std::printf("result                    %s\n", dobrze ? "every save written once" : "SAVES REFUSED OR LOST");
    return dobrze ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A GUI application, as the program is: the saves fill their texts through Qt's GUI text classes.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--kopia"))
        return kopia(args[2], args[3].toInt(), args[4].toInt());
    const int ile = args.size() > 1 ? qMax(1, args[1].toInt()) : 100;
    return glowny(app.applicationFilePath(), ile);
}
