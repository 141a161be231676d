// A file another user's long operation holds: the wait and the warning say what was being done. A
// read (a window, a list, a printout) waits for the reading and tells that it could not read;
// only a save, with the reads it makes before it writes, tells that nothing was saved.
#include "core/database.h"
#include "core/errorshow.h"
#include "core/state.h"
#include "fundor/fundor.h"
#include "platform/dao/busy.h"
#include "platform/ui/scripted.h"
#include "support/dlugaoperacja.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The wait shown while the file is held. A door expects this reading form unless it runs under
// ReadsBeforeWrite, where the writing form follows.
const QString kCzekanieOdczyt =
    QStringLiteral("Baza firma jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na odczyt danych...");
const QString kCzekanieZapis =
    QStringLiteral("Baza firma jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na zapis danych...");
// Shared start of every read warning; each door appends its own ending.
const QString kZajety = QStringLiteral("Plik bazy danych jest zajęty przez długą operację innego użytkownika. ");

// A snapshot read of dbpar, closed at once; enough to meet the lock another connection holds.
void czytaj(dao::Database& db) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM dbpar"), dao::RecordsetType::Snapshot);
    rs->Close();
}

void zapisz(dao::Database& db) {
    // The insert fails while the file is held, so Commit is not reached and the guard ends the
    // transaction.
    dao::TransactionGuard t(db);
    db.Execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('klucz', 'x')"));
    t.Commit();
}

// One door: the test name, the action run while the file is held, and the single wait text and
// single warning expected.
struct Drzwi {
    const char* nazwa;
    std::function<void(dao::Database&)> przejdz;
    QString czekanie;
    QString ostrzezenie;
};

// Each door as the program's windows go through it.
const Drzwi kDrzwi[] = {
    {"okno_otwierane", [](dao::Database& db) { core::BaseReadBeforeSave(QStringLiteral("t"), [&] { czytaj(db); }, core::Odczyt::Okno); },
     kCzekanieOdczyt, kZajety + QStringLiteral("Nie udało się odczytać danych, okno nie zostało otwarte: spróbuj ponownie za chwilę.")},
    {"dane_okna", [](dao::Database& db) { core::BaseReadBeforeSave(QStringLiteral("t"), [&] { czytaj(db); }); },
     kCzekanieOdczyt, kZajety + QStringLiteral("Nie udało się odczytać danych: spróbuj ponownie za chwilę.")},
    {"lista",
     [](dao::Database& db) {
         // ErrorShow runs while the step is still alive, and the door expects the plain read
         // warning.
         const core::ReadStep krok;
         try {
             czytaj(db);
         } catch (const std::exception& e) {
             core::ErrorShow(QStringLiteral("t"), e);
         }
     },
     kCzekanieOdczyt, kZajety + QStringLiteral("Nie udało się odczytać danych: spróbuj ponownie za chwilę.")},
    {"wydruk",
     [](dao::Database& db) {
         // A step built with Odczyt::Wydruk makes the expected warning name the printout.
         const core::ReadStep krok(core::Odczyt::Wydruk);
         try {
             czytaj(db);
         } catch (const std::exception& e) {
             core::ErrorShow(QStringLiteral("t"), e);
         }
     },
     kCzekanieOdczyt,
     kZajety + QStringLiteral("Nie udało się odczytać danych, wydruk nie został wykonany: spróbuj ponownie za chwilę.")},
    // A read that tells its failure once its step has ended.
    {"odczyt_zgloszony_po_kroku",
     [](dao::Database& db) {
         try {
             // The step ends before the catch runs, so the kind is handed to ErrorShowRead
             // instead.
             const core::ReadStep krok;
             czytaj(db);
         } catch (const std::exception& e) {
             core::ErrorShowRead(QStringLiteral("t"), e, core::Odczyt::Okno);
         }
     },
     kCzekanieOdczyt, kZajety + QStringLiteral("Nie udało się odczytać danych, okno nie zostało otwarte: spróbuj ponownie za chwilę.")},
    {"zapis",
     [](dao::Database& db) {
         // Under ReadsBeforeWrite the wait and the warning are the save's.
         const dao::ReadsBeforeWrite przedZapisem;
         try {
             zapisz(db);
         } catch (const std::exception& e) {
             core::ErrorShowSave(QStringLiteral("t"), e);
         }
     },
     kCzekanieZapis, dao::WriteBusyText()},
    // The reads a save makes before it writes are the save's, a window's step among them too.
    {"odczyt_przed_zapisem",
     [](dao::Database& db) {
         const dao::ReadsBeforeWrite przedZapisem;
         try {
             // The read before the write already meets the lock, and the expectation is still the
             // save's texts.
             czytaj(db);
             zapisz(db);
         } catch (const std::exception& e) {
             core::ErrorShowSave(QStringLiteral("t"), e);
         }
     },
     kCzekanieZapis, dao::WriteBusyText()},
    {"krok_okna_w_zapisie",
     [](dao::Database& db) {
         const dao::ReadsBeforeWrite przedZapisem;
         // The write runs only when BaseReadBeforeSave returns true. Even with the window kind
         // given, the door expects the save texts.
         if (core::BaseReadBeforeSave(QStringLiteral("t"), [&] { czytaj(db); }, core::Odczyt::Okno)) zapisz(db);
     },
     kCzekanieZapis, dao::WriteBusyText()},
    {"zgloszenie_odczytu_w_zapisie",
     [](dao::Database& db) {
         const dao::ReadsBeforeWrite przedZapisem;
         try {
             czytaj(db);
         } catch (const std::exception& e) {
             // ErrorShowRead with the window kind still gives the save warning inside
             // ReadsBeforeWrite.
             core::ErrorShowRead(QStringLiteral("t"), e, core::Odczyt::Okno);
         }
     },
     kCzekanieZapis, dao::WriteBusyText()},
};

class BusyWords : public ::testing::TestWithParam<Drzwi> {
protected:
    // Each case starts from reset state with a fresh company file, a connection and the busy-wait
    // hooks from BaseWaitInstall. Anything sent to the error observer is collected in reported_.
    void SetUp() override {
        core::ResetState();
        responder_ = std::make_shared<ui::ScriptedResponder>();
        previous_ = ui::install(responder_);
        core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo&) { reported_.append(tag); });
        path_ = dir_.file(QStringLiteral("firma.db"));
        fundor::CreateCompanyDatabase(path_);
        ASSERT_TRUE(core::BaseConnect(path_, QString()));
        core::BaseWaitInstall();
    }
    void TearDown() override {
        // The three wait hooks are cleared before disconnecting, so later tests start without
        // them.
        dao::DBEngine::SetOpenWait(nullptr);
        dao::DBEngine::SetWriteWait(nullptr);
        dao::DBEngine::SetReadWait(nullptr);
        core::BaseDisconnect();
        core::SetErrorObserver({});
        ui::install(previous_);
        core::ResetState();
    }

    testsupport::TempDir dir_;
    QString path_;
    std::shared_ptr<ui::ScriptedResponder> responder_;
    std::shared_ptr<ui::Responder> previous_;
    QStringList reported_;
};

TEST_P(BusyWords, TheWaitAndTheWarningSayWhatWasBeingDone) {
    const Drzwi& d = GetParam();
    {
        // inny holds an exclusive transaction on the same file for this block, so the door meets
        // the lock. Leaving the block releases it before the checks.
        testsupport::DlugaOperacja inny(path_, "BEGIN EXCLUSIVE");
        ASSERT_TRUE(inny.trzyma());
        d.przejdz(*session::state().BazaDanych);
    }
    EXPECT_EQ(responder_->waits(), QStringList{d.czekanie});
    QStringList powiedziane;
    for (const auto& m : responder_->messages()) powiedziane << m.text;
    EXPECT_EQ(powiedziane, QStringList{d.ostrzezenie});
    // Exactly one wait and one warning are expected, and the observer must get nothing, so a busy
    // file is shown to the user rather than reported as an error.
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
}

// Each door's nazwa becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Doors, BusyWords, ::testing::ValuesIn(kDrzwi),
                         [](const ::testing::TestParamInfo<Drzwi>& i) { return std::string(i.param.nazwa); });

}  // namespace
