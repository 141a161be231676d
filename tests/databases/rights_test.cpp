// The logged user and what each rights level switches in the main window.
#include "databases/fixture.h"

#include "core/database.h"
#include "core/state.h"
#include "databases/rights.h"
#include "databases/state.h"
#include "mainwindow/menustate.h"
#include "platform/controls/qorcombo.h"

#include <gtest/gtest.h>

using namespace databases;

namespace dbtest {
namespace {

// The eight commands that the admin column of the table switches. Only A1 has them on, and only in
// a database not listed as a replica.
const QStringList kAdminItems = {
    QStringLiteral("mnuBazaZab"),    QStringLiteral("mnuNarzArchiw"),  QStringLiteral("mnuNarzDefrag"),
    QStringLiteral("mnuNarzNapraw"), QStringLiteral("mnuNarzOdtworz"), QStringLiteral("mnuNarzZapisz"),
    QStringLiteral("mnuBazaUzyt"),   QStringLiteral("mnuBazaLista"),
};
// The seven dictionary commands that follow the slownik column. "mnuSloZlec" and "mnuSloOkresy"
// are not here because every user keeps them on.
const QStringList kSlownikItems = {
    QStringLiteral("mnuSloFormyPlat"), QStringLiteral("mnuSloGrupyZle"),   QStringLiteral("mnuSloRodzUmo"),
    QStringLiteral("mnuSloTerPlat"),   QStringLiteral("mnuSloUmowy"),      QStringLiteral("mnuSloWyrozniki"),
    QStringLiteral("mnuSloUrzSkar"),
};

class RightsTest : public DatabasesTest {
protected:
    // Each user gets one level string. X1 has an empty level plus an explicit dbupr row for 'QV'.
    // V1 has an extra dbpar value on top of E1's level. A1 is created with the extra true flag and
    // is given a phone number and an email.
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = database(QStringLiteral("firma.db"));
        user(path_, QStringLiteral("E1"), QStringLiteral("E+W"));
        user(path_, QStringLiteral("D1"), QStringLiteral("EDW"));
        user(path_, QStringLiteral("W1"), QStringLiteral("P+W"));
        user(path_, QStringLiteral("P1"), QStringLiteral("P"));
        user(path_, QStringLiteral("L1"), QStringLiteral("p+w"));  // read without regard to case
        user(path_, QStringLiteral("X1"), QString());
        exec(path_, QStringLiteral("INSERT INTO dbupr (Indprg, Indoso, Poziom) VALUES ('QV', 'X1', '')"));
        user(path_, QStringLiteral("V1"), QStringLiteral("E+W"));  // one register view only
        exec(path_, QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('UPRV1swrum', '1p,')"));
        user(path_, QStringLiteral("A1"), QString(), true);
        exec(path_, QStringLiteral("UPDATE dboso SET Telefon = '123', Email = 'a1@firma.pl' WHERE Indoso = 'A1'"));
        // The connection is made with an empty password. Every test then switches users through
        // BaseSetUser on this connection.
        ASSERT_TRUE(core::BaseConnect(path_, QString()));
    }
    // The database listed in the selector under `text`, read-only or not.
    void listed(const QString& text, bool readOnly) {
        // Both the selector and BazyLista are emptied, so the selected entry's record is the one
        // just appended. Its readOnly and name are what the rights read.
        frame_->cmbBaza->Clear();
        state().BazyLista.clear();
        frame_->cmbBaza->AddEntry(path_, text);
        BazaWpis w;
        w.name = text;
        w.path = path_;
        w.readOnly = readOnly;
        state().BazyLista.append(w);
        frame_->setBazaValue(path_, false);
    }
    // Every item back on, as a previous user may have left them.
    void allOn() {
        // Every item is switched on first, so any item found off afterwards was switched off by
        // the rights of the user set next.
        for (const QString& item : kMenuItems) frame_->item(item)->setEnabled(true);
        for (QAction* a : frame_->toolButtons()) a->setEnabled(true);
    }

    QString path_;
};

TEST_F(RightsTest, EachLevelSwitchesTheCommands) {
    struct Case {
        QString id;
        bool readOnly;
        QString level;
        bool edit, raport, print, slownik, admin;
        // The register wizard, the contract parameters, the month closing.
        bool kreator, parametry, zamkniecie;
    };
    // Each row is one user in one database. For example, E1 in a read-only database keeps raport
    // and slownik but loses edit, print, the wizard, the parameters and the closing. V1 differs
    // from E1 only in zamkniecie. D1 with "EDW" loses slownik and the wizard.
    const Case cases[] = {
        {QStringLiteral("E1"), false, QStringLiteral("E+W"), true, true, true, true, false, true, true, true},
        {QStringLiteral("D1"), false, QStringLiteral("EDW"), true, true, true, false, false, false, true, true},
        {QStringLiteral("W1"), false, QStringLiteral("P+W"), false, true, true, true, false, false, false, false},
        {QStringLiteral("P1"), false, QStringLiteral("P"), false, false, false, true, false, false, false, false},
        {QStringLiteral("L1"), false, QStringLiteral("p+w"), false, true, true, true, false, false, false, false},
        {QStringLiteral("X1"), false, QString(), false, false, false, false, false, false, false, false},
        {QStringLiteral("V1"), false, QStringLiteral("E+W"), true, true, true, true, false, true, true, false},
        {QStringLiteral("A1"), false, QStringLiteral("E+W"), true, true, true, true, true, true, true, true},
        {QStringLiteral("E1"), true, QStringLiteral("E+W"), false, true, false, true, false, false, false, false},
        {QStringLiteral("W1"), true, QStringLiteral("P+W"), false, true, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Failure messages show the user and whether the database was read-only.
        const std::string name = c.id.toStdString() + (c.readOnly ? " read-only" : "");
        listed(QStringLiteral("firma"), c.readOnly);
        allOn();
        // The counter is reset so each case counts its own refresh, exactly one.
        host_->rejestrOdswiez = 0;
        BaseSetUser(session::state().BazaDanych, c.id);
        // A list window comes forward afterwards.
        mainwindow::KarMenuEnable(true, false);
        EXPECT_EQ(session::state().UzytkownikPoziom, c.level) << name;
        // In every row the read-only right is the exact opposite of edit.
        EXPECT_EQ(UprTylkoOdczyt(), !c.edit) << name;
        for (const char* item : {"mnuRSNowy", "mnuRSPopraw", "mnuRSUsun"})
            EXPECT_EQ(frame_->enabled(QString::fromLatin1(item)), c.edit) << name << " " << item;
        EXPECT_EQ(frame_->enabled(QStringLiteral("mnuRaport")), c.raport) << name;
        for (const char* item : {"mnuBazaDrukuj", "mnuRSDrukuj"})
            EXPECT_EQ(frame_->enabled(QString::fromLatin1(item)), c.print) << name << " " << item;
        EXPECT_EQ(frame_->tool(QStringLiteral("Drukuj..."))->isEnabled(), c.print) << name;
        for (const QString& item : kSlownikItems) EXPECT_EQ(frame_->enabled(item), c.slownik) << name << " " << item.toStdString();
        EXPECT_EQ(frame_->tool(QStringLiteral("Definicje umów"))->isEnabled(), c.slownik) << name;
        // These two dictionary items stay on for every user, including X1.
        EXPECT_TRUE(frame_->enabled(QStringLiteral("mnuSloZlec"))) << name;
        EXPECT_TRUE(frame_->enabled(QStringLiteral("mnuSloOkresy"))) << name;
        for (const QString& item : kAdminItems) EXPECT_EQ(frame_->enabled(item), c.admin) << name << " " << item.toStdString();
        EXPECT_EQ(frame_->enabled(QStringLiteral("mnuNarzKreRejestr")), c.kreator) << name;
        EXPECT_EQ(frame_->enabled(QStringLiteral("mnuParRejestr")), c.kreator) << name;
        // This stays on for every user, including X1 with no rights.
        EXPECT_TRUE(frame_->enabled(QStringLiteral("mnuBazaNazwa"))) << name << ": the company data can be looked at";
        EXPECT_EQ(frame_->enabled(QStringLiteral("mnuParUmowy")), c.parametry) << name;
        EXPECT_EQ(frame_->enabled(QStringLiteral("mnuNarzZamMies")), c.zamkniecie) << name;
        // One refresh per case shows that setting the user also reloads the register selector.
        EXPECT_EQ(host_->rejestrOdswiez, 1) << name << ": the register selector follows the user";
    }
    // With no list window the print commands stay on for "P+W" alone.
    for (const Case& c : cases) {
        listed(QStringLiteral("firma"), c.readOnly);
        allOn();
        BaseSetUser(session::state().BazaDanych, c.id);
        mainwindow::DrukujEnable(false);
        // The comparison ignores case, so L1's "p+w" counts as "P+W". For example, W1 (in both
        // rows) and L1 expect the item on, and E1 and A1 expect it off.
        EXPECT_EQ(frame_->enabled(QStringLiteral("mnuBazaDrukuj")), c.level.compare(QLatin1String("P+W"), Qt::CaseInsensitive) == 0)
            << c.id.toStdString();
    }
}

// BaseSetUser copies A1's record into the session state. The status bar's panel 2 shows the name
// followed by one space.
TEST_F(RightsTest, TheUserIsReadIntoTheGlobalsAndTheStatusBar) {
    listed(QStringLiteral("firma"), false);
    BaseSetUser(session::state().BazaDanych, QStringLiteral("A1"));
    const session::State& s = session::state();
    EXPECT_EQ(s.UzytkownikId, QStringLiteral("A1"));
    EXPECT_EQ(s.UzytkownikNazwa, QStringLiteral("ImieA1 NazwiskoA1"));
    EXPECT_EQ(s.UzytkownikTelefon, QStringLiteral("123"));
    EXPECT_EQ(s.UzytkownikEmail, QStringLiteral("a1@firma.pl"));
    EXPECT_TRUE(s.UzytkownikAdmin);
    EXPECT_EQ(s.UzytkownikDzial, 0);
    EXPECT_EQ(frame_->panelText(2), QStringLiteral("ImieA1 NazwiskoA1 "));
}

// Only the selector text differs from a normal database. A name starting with "Replika" switches
// off all admin items, even for A1.
TEST_F(RightsTest, AnAdministratorInAReplicaHasNoAdministratorCommands) {
    listed(QStringLiteral("Replika firma"), false);
    allOn();
    BaseSetUser(session::state().BazaDanych, QStringLiteral("A1"));
    for (const QString& item : kAdminItems) EXPECT_FALSE(frame_->enabled(item)) << item.toStdString();
}

TEST_F(RightsTest, AnUnknownUserGetsNobodysRights) {
    // An unknown id and an empty id are both checked.
    for (const QString& id : {QStringLiteral("XY"), QString()}) {
        listed(QStringLiteral("firma"), false);
        // A1 is set first so that each field must be reset from an administrator's values rather
        // than found empty.
        BaseSetUser(session::state().BazaDanych, QStringLiteral("A1"));
        // The items are switched on after A1, so items found off come from the unknown user alone.
        allOn();
        BaseSetUser(session::state().BazaDanych, id);
        const session::State& s = session::state();
        EXPECT_TRUE(s.UzytkownikId.isEmpty()) << id.toStdString();
        EXPECT_TRUE(s.UzytkownikNazwa.isEmpty());
        EXPECT_FALSE(s.UzytkownikAdmin);
        EXPECT_EQ(s.UzytkownikPoziom, kPoziomNajnizszy);
        EXPECT_TRUE(UprTylkoOdczyt());
        EXPECT_FALSE(UprWydruk());
        for (const QString& item : kAdminItems) EXPECT_FALSE(frame_->enabled(item)) << item.toStdString();
        EXPECT_FALSE(frame_->enabled(QStringLiteral("mnuRSNowy")));
        EXPECT_FALSE(frame_->enabled(QStringLiteral("mnuRaport")));
    }
}

// Three stages. First the entry with its record allows editing. Then the selector cleared makes
// everything read-only. Finally a selector entry whose BazyLista record is missing makes
// everything read-only as well.
TEST_F(RightsTest, WithoutTheCurrentDatabaseEntryNobodyMayEdit) {
    listed(QStringLiteral("firma"), false);
    BaseSetUser(session::state().BazaDanych, QStringLiteral("E1"));
    EXPECT_FALSE(UprTylkoOdczyt());
    frame_->cmbBaza->Clear();
    EXPECT_TRUE(UprTylkoOdczyt());
    state().BazyLista.clear();
    frame_->cmbBaza->AddEntry(path_, QStringLiteral("firma"));
    frame_->setBazaValue(path_, false);
    EXPECT_TRUE(UprTylkoOdczyt()) << "an entry of the selector without its record";
}

// SumujEnable(false, …) releases a checked button and unchecks both menu items. The later call
// with true checks mnuKarSumuj again and switches mnuRSSumuj back on.
TEST_F(RightsTest, SumujFollowsTheListButReleasesTheButtonWhenOff) {
    QAction* button = frame_->tool(QStringLiteral("Sumuj"));
    button->setChecked(true);
    mainwindow::SumujEnable(false, true);
    EXPECT_FALSE(frame_->checked(QStringLiteral("mnuKarSumuj")));
    EXPECT_FALSE(frame_->checked(QStringLiteral("mnuRSSumuj")));
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(button->isEnabled());
    mainwindow::SumujEnable(true, true);
    EXPECT_TRUE(frame_->checked(QStringLiteral("mnuKarSumuj")));
    EXPECT_TRUE(frame_->enabled(QStringLiteral("mnuRSSumuj")));
}

}  // namespace
}  // namespace dbtest
