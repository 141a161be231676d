// The session: its defaults fail closed, the rights it answers for every window, and one
// notification per change of the register, the period and the contract parameters.
#include "platform/ui/scripted.h"
#include "session/rights.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <QObject>

#include <optional>
#include <stdexcept>

namespace {

// Resets the session and installs a scripted responder at both ends, putting the previous
// responder back afterwards.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        session::ResetState();
        responder_ = std::make_shared<ui::ScriptedResponder>();
        previous_ = ui::install(responder_);
    }
    void TearDown() override {
        session::ResetState();
        ui::install(previous_);
    }
    // Logs JK in at the given level and leaves the database entry source as it is.
    static void zaloguj(const QString& poziom) {
        session::Uzytkownik u;
        u.UzytkownikId = QStringLiteral("JK");
        u.UzytkownikPoziom = poziom;
        session::Zaloguj(u);
    }

    std::shared_ptr<ui::ScriptedResponder> responder_;
    std::shared_ptr<ui::Responder> previous_;
};

// With nobody logged in, even a writable entry gives read-only rights, no printing and no editing.
// The defaults are the lowest level, not admin, register 0, month 0 and no database.
TEST_F(SessionTest, NobodyLoggedInMayNeitherEditNorPrint) {
    // Even with a writable database entry.
    session::UstawWpisZrodlo([] { return std::optional<bool>(false); });
    const session::State& s = session::state();
    EXPECT_FALSE(session::Zalogowany());
    EXPECT_EQ(s.UzytkownikPoziom, session::kPoziomNajnizszy);
    EXPECT_FALSE(s.UzytkownikAdmin);
    EXPECT_TRUE(session::UprTylkoOdczyt());
    EXPECT_FALSE(session::UprWydruk());
    EXPECT_FALSE(session::MozeEdytowac());
    EXPECT_FALSE(session::MozeEdytowacSlownik(true));
    EXPECT_EQ(s.RejestrId, 0);
    EXPECT_EQ(s.OkresMiesiac, 0);
    EXPECT_FALSE(s.BazaPolaczona);

    // A user who logs out leaves nobody's rights behind.
    zaloguj(QStringLiteral("E+W"));
    // After logging out, the same questions fall back to the lowest level.
    EXPECT_TRUE(session::MozeEdytowac());
    session::Wyloguj();
    EXPECT_TRUE(session::UprTylkoOdczyt());
    EXPECT_EQ(s.UzytkownikPoziom, session::kPoziomNajnizszy);
}

// Each case logs in at a level and installs an entry source: Zapis reports not read-only, Odczyt
// read-only, Brak no entry, and Blad throws. In these cases editing needs E+W or EDW and a
// writable entry; printing needs E+W, EDW or P+W whatever the entry; dictionaries need E+W;
// periods (argument true) need E+W or EDW.
TEST_F(SessionTest, RightsFollowTheLevelAndTheDatabaseEntry) {
    enum class Wpis { Brak, Zapis, Odczyt, Blad };
    const struct {
        const char* poziom;
        Wpis wpis;
        bool edycja, wydruk, slowniki, okresy;
    } cases[] = {
        {"E+W", Wpis::Zapis, true, true, true, true},
        {"EDW", Wpis::Zapis, true, true, false, true},
        {"P+W", Wpis::Zapis, false, true, false, false},
        {"P", Wpis::Zapis, false, false, false, false},
        // Stored levels are compared without regard to case; anything else is the lowest level.
        {"p+w", Wpis::Zapis, false, true, false, false},
        {"e+w", Wpis::Zapis, true, true, true, true},
        {"edw", Wpis::Zapis, true, true, false, true},
        {"", Wpis::Zapis, false, false, false, false},
        {"E", Wpis::Zapis, false, false, false, false},
        {"E+W+D", Wpis::Zapis, false, false, false, false},
        {"E+W ", Wpis::Zapis, false, false, false, false},
        {"E+W", Wpis::Odczyt, false, true, false, false},
        {"E+W", Wpis::Brak, false, true, false, false},  // no current entry in the list of databases
        {"E+W", Wpis::Blad, false, true, false, false},  // the entry cannot be told
    };
    for (const auto& c : cases) {
        // Names the case in failure output; int(c.wpis) numbers the entries 0 to 3 from Brak.
        const std::string name = std::string(c.poziom) + " entry " + std::to_string(int(c.wpis));
        zaloguj(QString::fromLatin1(c.poziom));
        session::UstawWpisZrodlo([w = c.wpis]() -> std::optional<bool> {
            if (w == Wpis::Blad) throw std::runtime_error("no selector");
            if (w == Wpis::Brak) return std::nullopt;
            return w == Wpis::Odczyt;
        });
        EXPECT_EQ(session::UprTylkoOdczyt(), !c.edycja) << name;
        EXPECT_EQ(session::MozeEdytowac(), c.edycja) << name;
        EXPECT_EQ(session::UprWydruk(), c.wydruk) << name;
        EXPECT_EQ(session::MozeEdytowacSlownik(), c.slowniki) << name;
        EXPECT_EQ(session::MozeEdytowacSlownik(true), c.okresy) << name;

        // SprawdzUprawnien(true) answers like the dictionary right and shows exactly one message
        // when it refuses.
        const int asked = responder_->messages().size();
        EXPECT_EQ(session::SprawdzUprawnienia(true), c.slowniki) << name;
        ASSERT_EQ(responder_->messages().size(), asked + (c.slowniki ? 0 : 1)) << name;
        if (!c.slowniki) {
            EXPECT_EQ(responder_->messages().last().text, QStringLiteral("Brak uprawnień do zmiany danych.")) << name;
        }
    }
}

// Each slot reads the session state when its signal fires, so the recorded values prove the new
// value is stored before the signal.
TEST_F(SessionTest, EachChangeIsToldOnceWithTheNewValueInPlace) {
    QStringList told;
    QObject observer;
    session::Zmiany& z = session::zmiany();
    QObject::connect(&z, &session::Zmiany::RejestrZmieniony, &observer,
                     [&] { told << QStringLiteral("rejestr:%1").arg(session::state().RejestrId); });
    QObject::connect(&z, &session::Zmiany::OkresZmieniony, &observer, [&] {
        told << QStringLiteral("okres:%1.%2").arg(session::state().OkresMiesiac).arg(session::state().OkresRok);
    });
    QObject::connect(&z, &session::Zmiany::ParametryUmowZmienione, &observer, [&] {
        told << QStringLiteral("parametry:%1:%2")
                    .arg(session::state().ParUmoKwota8A.units)
                    .arg(session::state().ParUmoZaoPodst);
    });

    session::UstawRejestr({.RejestrId = 3, .RejestrNazwa = QStringLiteral("Umowy")});
    // Setting the same register again emits nothing, but changing only RejestrNumAuto emits again
    // with id 3. The empty register at the end emits "rejestr:0".
    session::UstawRejestr({.RejestrId = 3, .RejestrNazwa = QStringLiteral("Umowy")});  // the same: nothing
    session::UstawRejestr({.RejestrId = 3, .RejestrNazwa = QStringLiteral("Umowy"), .RejestrNumAuto = true});
    session::UstawOkres({.OkresMiesiac = 3, .OkresRok = 2024});
    session::UstawOkres({.OkresMiesiac = 3, .OkresRok = 2024});
    // 2000000 units is 200.00, and the bool true prints as 1.
    session::UstawParametryUmow({.ParUmoKwota8A = {2000000}, .ParUmoZaoPodst = true});
    session::UstawParametryUmow({.ParUmoKwota8A = {2000000}, .ParUmoZaoPodst = true});
    session::UstawRejestr({});
    // Logging in and out and the database are no changes of these.
    session::Wyloguj();
    session::UstawBaze({});
    EXPECT_EQ(told, (QStringList{"rejestr:3", "rejestr:3", "okres:3.2024", "parametry:2000000:1", "rejestr:0"}));
}

}  // namespace
