// The main window stays on the screen while forms owned by it are put out of the way: a window
// manager minimises an owned window together with its owner. Run headless, and once more under a
// real window manager on a virtual screen.
#include "oknoglowne.h"

#include "bills/karUMRCH.h"
#include "contracts/dokUMUMO.h"
#include "core/forms.h"
#include "lists/widgetListWindow.h"
#include "mainwindow/mdiMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

namespace {

using namespace billtest;

// The windows of the program that were ever minimised, by name.
class Zminimalizowane : public QObject {
public:
    Zminimalizowane() { qApp->installEventFilter(this); }
    ~Zminimalizowane() override { qApp->removeEventFilter(this); }
    QStringList okna;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange)
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && w->isMinimized()) okna << w->objectName();
        return false;
    }
};

// "Rachunek do umowy" on the contract list, saved with the bill list not open, printed or not: the
// save opens the bill list, and the main window stays shown.
TEST_F(OknoGlowneTest, SavingABillForAContractKeepsTheMainWindowShown) {
    for (const bool drukuj : {false, true}) {
        SCOPED_TRACE(drukuj);
        mainwindow::Run(QStringLiteral("mnuKarUmo"));
        mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSRachunek")]();
        QPointer<dokUMRCH> f = dokUMRCH::Znajdz();
        ASSERT_FALSE(f.isNull());
        ASSERT_TRUE(f->isVisible());
        czekaj([&] { return f->windowHandle() && f->windowHandle()->isExposed(); });
        // Part of the contract, so that some is left for the next bill.
        f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->setAmount(dao::Currency::fromInteger(500));
        f->findChild<QCheckBox*>(QStringLiteral("cbDrukuj"))->setChecked(drukuj);
        const int rachunki = Rachunki();
        Zminimalizowane minimalizowane;
        f->findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->click();
        EXPECT_EQ(Rachunki(), rachunki + 1) << Komunikaty().join(QLatin1Char('|')).toStdString();
        QWidget* lista = nullptr;
        ASSERT_TRUE(core::FormFind(QStringLiteral("karUMRCH"), lista));
        EXPECT_EQ(main_->activeChild(), lista);
        if (drukuj) {
            EXPECT_TRUE(core::LastPrintRequest().has_value());
        }
        glowneNaEkranie();
        EXPECT_TRUE(minimalizowane.okna.isEmpty()) << minimalizowane.okna.join(u',').toStdString();
        delete lista->parentWidget();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// "Rachunki" on the toolbar while a contract form is open: the form steps aside without being
// minimised, and the contract list's "Nowy" brings it back.
TEST_F(OknoGlowneTest, TheBillListOverAnOpenContractFormKeepsTheMainWindowShown) {
    QWidget* f = nowaUmowa();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    auto* umowy = qobject_cast<QWidget*>(main_->activeChild());
    ASSERT_NE(umowy, nullptr);
    Zminimalizowane minimalizowane;
    ASSERT_TRUE(mainwindow::RunTool(QStringLiteral("Rachunki do umów")));
    glowneNaEkranie();
    EXPECT_TRUE(minimalizowane.okna.isEmpty()) << minimalizowane.okna.join(u',').toStdString();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(core::FormLoaded(f));

    mainwindow::Run(QStringLiteral("mnuKarUmo"));
    umowy->findChild<QPushButton*>(QStringLiteral("cmdNowy"))->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// A form a list window stepped aside from is not taken for closed: "Okno" lists it by its caption,
// and its entry shows it again; shown, it is no longer listed there.
TEST_F(OknoGlowneTest, AFormSteppedAsideIsListedInOknoAndItsEntryShowsIt) {
    const auto okno = [this] {
        auto* menu = main_->findChild<QMenu*>(QStringLiteral("mnuOkno"));
        emit menu->aboutToShow();
        QStringList pozycje;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->objectName().isEmpty()) pozycje << a->text();
        return pozycje;
    };
    QWidget* f = nowaUmowa();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(okno(), QStringList{QStringLiteral("&1 Kartoteka umów")});

    ASSERT_TRUE(mainwindow::RunTool(QStringLiteral("Rachunki do umów")));
    czekaj();
    ASSERT_FALSE(f->isVisible());
    const QStringList pozycje = okno();
    ASSERT_EQ(pozycje.size(), 3);
    EXPECT_EQ(pozycje.last(), QStringLiteral("&3 Umowa [Nowa]"));

    auto* menu = main_->findChild<QMenu*>(QStringLiteral("mnuOkno"));
    menu->actions().last()->trigger();
    czekaj([&] { return f->isActiveWindow(); });
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(core::FormLoaded(f));
    EXPECT_EQ(okno().size(), 2);
    glowneNaEkranie();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// A virtual screen with a window manager, for as long as it lives; empty when either cannot start.
class EkranZMenedzerem {
public:
    EkranZMenedzerem() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty() || !katalog_.isValid()) return;
        for (int n = 90; n < 190 && ekran_.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;
            xvfb_.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!xvfb_.waitForStarted(5000)) return;
            if (czekajNa([n] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)); }, xvfb_))
                ekran_ = QStringLiteral(":%1").arg(n);
            else if (xvfb_.state() == QProcess::Running) return;
        }
        if (ekran_.isEmpty()) return;
        // Openbox runs its start command once it manages the screen.
        const QString gotowy = katalog_.filePath(QStringLiteral("gotowy"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), ekran_);
        openbox_.setProcessEnvironment(env);
        openbox_.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                 QStringLiteral("touch ") + gotowy});
        if (!openbox_.waitForStarted(5000) || !czekajNa([&] { return QFile::exists(gotowy); }, openbox_))
            ekran_.clear();
    }
    ~EkranZMenedzerem() {
        for (QProcess* p : {&openbox_, &xvfb_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
            p->waitForFinished(3000);
        }
    }
    QString ekran() const { return ekran_; }

private:
    static bool czekajNa(const std::function<bool()>& warunek, const QProcess& p) {
        for (QDeadlineTimer koniec(10000); !koniec.hasExpired(); QThread::msleep(50)) {
            if (warunek()) return true;
            if (p.state() != QProcess::Running) return false;
        }
        return false;
    }
    QTemporaryDir katalog_;
    QProcess xvfb_;
    QProcess openbox_;
    QString ekran_;
};

// The tests of the main window's fixture once more, as the program runs on a desktop.
TEST(OknoGlownePodMenedzeremTest, TheMainWindowStaysShownUnderAWindowManager) {
    if (qEnvironmentVariableIsSet(kPodMenedzerem)) GTEST_SKIP() << "already under the window manager";
    EkranZMenedzerem ekran;
    if (ekran.ekran().isEmpty()) GTEST_SKIP() << "no virtual screen with a window manager could start";
    QProcess testy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), ekran.ekran());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kPodMenedzerem), QStringLiteral("1"));
    testy.setProcessEnvironment(env);
    testy.setProcessChannelMode(QProcess::MergedChannels);
    testy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OknoGlowneTest.*:ZamykanieFormTest.*:*/ZamykanieTest.*")});
    ASSERT_TRUE(testy.waitForFinished(120000));
    const QString wynik = QString::fromLocal8Bit(testy.readAll());
    EXPECT_EQ(testy.exitCode(), 0) << wynik.toStdString();
    EXPECT_TRUE(wynik.contains(QStringLiteral("[  PASSED  ]")) && !wynik.contains(QStringLiteral("[  SKIPPED ]")))
        << wynik.toStdString();
}

}  // namespace
