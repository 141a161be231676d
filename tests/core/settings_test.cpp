/*
 * Checks how the program keeps its settings in the per-user registry. It covers the program key
 * with its defaults, folder saving, the cache of program parameters and its save at exit, database
 * entries, printer margins and per-report values. Each test runs on a private registry in a
 * temporary directory, with core state reset before and after, a scripted responder in place of
 * the user, and an observer that collects each error the core reports. Raw writes of other value
 * types show how reads treat them.
 */
#include "core/errorshow.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

namespace {

using core::kFamilyRoot;

// The program key ends in the same name the fixture sets as application title.
const QString kProgram = kFamilyRoot + QStringLiteral("\\Zelmor");
const QString kBazy = kFamilyRoot + QStringLiteral("\\Bazy danych");

// One error the core reported: the tag it was reported under and its details.
struct Reported {
    QString tag;
    core::ErrorInfo error;
};

// Each test gets a registry of its own, fresh module state and a scripted user.
class SettingsTest : public ::testing::Test {
protected:
    // State is reset first so nothing cached by an earlier test leaks in. The title "Zelmor" is
    // what the expectations assume: the program key kProgram ends in it, and reported errors carry
    // it as their source.
    void SetUp() override {
        core::ResetState();
        ui::SetAppTitle(QStringLiteral("Zelmor"));
        scripted_ = std::make_shared<ui::ScriptedResponder>();
        previousUi_ = ui::install(scripted_);
        // Each report is appended, so a test can expect none, or exactly one with a given tag and
        // number.
        core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo& e) { reported_.append({tag, e}); });
    }
    void TearDown() override {
        // The observer captures this fixture, so it is removed before the fixture goes away.
        core::SetErrorObserver(nullptr);
        ui::install(previousUi_);
        core::ResetState();
    }

    // Writes a value of any type and bytes past the core's own save functions, to see how core
    // reads treat foreign data. A failing ASSERT returns only from this helper, and the test goes
    // on.
    static void setRaw(const QString& path, const QString& name, std::uint32_t type, const QByteArray& data) {
        registry::Key k;
        ASSERT_EQ(registry::CreateKey(registry::CurrentUser(), path, registry::KeyAllAccess, k), registry::Success);
        ASSERT_EQ(registry::SetValue(k, name, type, data), registry::Success);
    }
    static bool hasValue(const QString& path, const QString& name) {
        // Validity tells a missing value apart from one that holds an empty text.
        return core::RegValueGet(path, name).isValid();
    }
    static QString value(const QString& path, const QString& name) { return core::RegValueGet(path, name).toString(); }

    testsupport::TempDir dir_;
    std::shared_ptr<ui::ScriptedResponder> scripted_;
    QList<Reported> reported_;

private:
    // Built from dir_, which is declared earlier and so exists first, whatever the access
    // sections. It is destroyed before the directory.
    testsupport::PrivateRegistry registry_{dir_};
    std::shared_ptr<ui::Responder> previousUi_;
};

// A value name and the text expected under it.
struct Expected {
    const char* name;
    const char* value;
};

// Everything the first start of a new user leaves in the program key.
const Expected kFirstStart[] = {
    {"Folder baza", ""}, {"Folder archiwum", ""}, {"Folder roboczy", ""}, {"Folder pomoc", ""},
    {"Folder dokumenty", ""}, {"Folder raport", ""}, {"Folder pakiet", ""},
    {"Popraw2Click", "1"}, {"Nie zamykaj", "0"}, {"Bez MAPI", "0"}, {"Auto Refresh", "0"},
    {"Rozmiar czcionki kartoteki", "8"}, {"Rozmiar czcionki slownika", "8"}, {"Rozmiar MDI", ""},
    {"Zapisz przy wyjsciu", "0"}, {"Wersja", "2.4.37"},
};

// Create must run before Open. Together they must create every listed key but not the printer key,
// and write each default into the program key.
TEST_F(SettingsTest, FirstStartCreatesTheTreeAndWritesEveryDefault) {
    core::RegPakietKeyCreate();
    core::RegPakietKeyOpen();

    for (const QString& key : {kFamilyRoot, kBazy, kFamilyRoot + QStringLiteral("\\Filtry"), kProgram,
                               kFamilyRoot + QStringLiteral("\\Raporty")})
        EXPECT_TRUE(core::RegKeyExists(key)) << key.toStdString();
    EXPECT_FALSE(core::RegKeyExists(kFamilyRoot + QStringLiteral("\\Drukarki")));
    for (const Expected& e : kFirstStart) {
        const QString name = QString::fromUtf8(e.name);
        EXPECT_TRUE(hasValue(kProgram, name)) << e.name;
        EXPECT_EQ(value(kProgram, name), QString::fromUtf8(e.value)) << e.name;
    }
    // The root gets its folder copies only from the parameters dialog.
    EXPECT_FALSE(hasValue(kFamilyRoot, QStringLiteral("Folder baza")));
    // Nothing lands directly under the user's root but SOFTWARE.
    QString name;
    // Exactly one key sits directly under the user's root: index 0 is SOFTWARE and index 1 is
    // already past the end.
    EXPECT_EQ(registry::EnumKey(registry::CurrentUser(), 0, name), registry::Success);
    EXPECT_EQ(name, QStringLiteral("SOFTWARE"));
    EXPECT_EQ(registry::EnumKey(registry::CurrentUser(), 1, name), registry::NoMoreItems);

    // The state mirrors what was written. The parameter cache starts with the save-at-exit switch
    // alone, holding its default "0".
    const core::State& s = core::state();
    EXPECT_EQ(s.ProgramKlucz, kProgram);
    EXPECT_EQ(s.Popraw2Click, QStringLiteral("1"));
    EXPECT_EQ(s.RozmiarCzcionkiSlownika, QStringLiteral("8"));
    EXPECT_EQ(s.ParProgNazwy, QStringList{QStringLiteral("Zapisz przy wyjsciu")});
    EXPECT_EQ(s.ParProgWartosci, QStringList{QStringLiteral("0")});
    // A first start on an empty registry reports nothing.
    EXPECT_TRUE(reported_.isEmpty());
}

// Values already stored win over defaults, except the version, which is rewritten to the current
// one. A folder set in memory before start (FolderArchiwum) stays and is written to the registry
// in place of the stored empty value.
TEST_F(SettingsTest, StartReadsStoredValuesAndKeepsFolderValuesAlreadyInMemory) {
    core::RegStringSave(kProgram, QStringLiteral("Folder pakiet"), QStringLiteral("/opt/pakiet"));
    core::RegStringSave(kProgram, QStringLiteral("Bez MAPI"), QStringLiteral("1"));
    core::RegStringSave(kProgram, QStringLiteral("Wersja"), QStringLiteral("1.0.0"));
    // A number stored by another program reads as its decimal text.
    setRaw(kProgram, QStringLiteral("Auto Refresh"), registry::TypeDword, registry::EncodeDword(15));
    // A value of another type counts as missing and is replaced by the default.
    setRaw(kProgram, QStringLiteral("Rozmiar MDI"), registry::TypeBinary, QByteArray("\x01\x02", 2));
    core::state().FolderArchiwum = QStringLiteral("/srv/kopie");

    core::RegPakietKeyCreate();
    core::RegPakietKeyOpen();

    const core::State& s = core::state();
    EXPECT_EQ(s.FolderPakiet, QStringLiteral("/opt/pakiet"));
    EXPECT_EQ(s.FolderArchiwum, QStringLiteral("/srv/kopie"));
    EXPECT_EQ(value(kProgram, QStringLiteral("Folder archiwum")), QStringLiteral("/srv/kopie"));
    EXPECT_EQ(s.BezMAPI, QStringLiteral("1"));
    // The DWORD 15 written raw reads back as the text "15".
    EXPECT_EQ(s.AutoRefresh, QStringLiteral("15"));
    // The binary value of Rozmiar MDI was treated as missing, so the empty default came back.
    EXPECT_EQ(s.RozmiarMDI, QString());
    EXPECT_EQ(value(kProgram, QStringLiteral("Wersja")), QStringLiteral("2.4.37"));
}

TEST_F(SettingsTest, PakietKeySaveWritesTheFoldersToTheProgramKeyAndTheRoot) {
    core::RegPakietKeyCreate();
    core::State& s = core::state();
    s.FolderBaza = QStringLiteral("/dane/bazy");
    s.FolderPakiet = QStringLiteral("/opt/zelmor");
    // Saving writes each folder both to the program key and to the family root; the first start
    // writes the root none of them.
    core::RegPakietKeySave();
    for (const QString& key : {kProgram, kFamilyRoot}) {
        EXPECT_EQ(value(key, QStringLiteral("Folder baza")), QStringLiteral("/dane/bazy"));
        EXPECT_EQ(value(key, QStringLiteral("Folder pakiet")), QStringLiteral("/opt/zelmor"));
        EXPECT_TRUE(hasValue(key, QStringLiteral("Folder raport")));
    }
}

// The cache reads a name from the registry once. Later registry changes do not show through, and a
// later default is ignored.
TEST_F(SettingsTest, CacheReadsTheRegistryOncePerNameWithExactCase) {
    core::RegPakietKeyCreate();
    core::RegStringSave(kProgram, QStringLiteral("Baza"), QStringLiteral("Firma"));

    EXPECT_EQ(core::RegParProgRead(QStringLiteral("Baza"), QStringLiteral("x")), QStringLiteral("Firma"));
    core::RegStringSave(kProgram, QStringLiteral("Baza"), QStringLiteral("Inna"));
    // The registry now holds "Inna" but the cached "Firma" comes back.
    EXPECT_EQ(core::RegParProgRead(QStringLiteral("Baza"), QStringLiteral("y")), QStringLiteral("Firma"));

    // A missing value takes the first default, also on a later read with another one.
    EXPECT_EQ(core::RegParProgRead(QStringLiteral("Order Umowy"), QStringLiteral("1")), QStringLiteral("1"));
    // The first default "1" was written to the registry on the first read, so it stays even when
    // "3" is offered.
    EXPECT_EQ(core::RegParProgRead(QStringLiteral("Order Umowy"), QStringLiteral("3")), QStringLiteral("1"));
    EXPECT_EQ(value(kProgram, QStringLiteral("Order Umowy")), QStringLiteral("1"));

    // "baza" is an entry of its own in the cache (the registry's names ignore case).
    EXPECT_EQ(core::RegParProgRead(QStringLiteral("baza"), QString()), QStringLiteral("Inna"));
    // Names are cached in order of first use behind the switch. "baza" gets an entry of its own,
    // read fresh from the registry, where it matches "Baza" and so gives "Inna".
    EXPECT_EQ(core::state().ParProgNazwy,
              (QStringList{QStringLiteral("Zapisz przy wyjsciu"), QStringLiteral("Baza"), QStringLiteral("Order Umowy"),
                           QStringLiteral("baza")}));
}

// The cache reaches the registry at exit only when the switch in the registry (not the cached
// copy) is "1".
class SaveAllSwitch : public SettingsTest, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

// Only the exact text "1" in the registry turns the save on. "0", empty, " 1" and "tak" do not,
// and neither does the cached "9".
TEST_P(SaveAllSwitch, WritesEveryEntryButTheFirstOnlyWhenTheSwitchIsOne) {
    core::RegPakietKeyCreate();  // caches "0"
    // The switch is changed in the registry only, so the cache still holds the "0" read at start.
    core::RegStringSave(kProgram, QStringLiteral("Zapisz przy wyjsciu"), QString::fromUtf8(GetParam().first));
    core::RegStringSave(kProgram, QStringLiteral("Rejestr"), QStringLiteral("3"));

    EXPECT_EQ(core::RegParProgRead(QStringLiteral("Rejestr"), QString()), QStringLiteral("3"));
    core::RegParProgSave(QStringLiteral("Baza"), QStringLiteral("Nowa firma"));  // never read: appended
    // Changing the cached switch to "9" must not decide the save, and it is never written: the
    // switch keeps its registry text in both outcomes.
    core::RegParProgSave(QStringLiteral("Zapisz przy wyjsciu"), QStringLiteral("9"));
    core::RegStringSave(kProgram, QStringLiteral("Rejestr"), QStringLiteral("7"));  // changed meanwhile elsewhere

    // When the save runs, the cached "3" overwrites the "7" written meanwhile, and the never-read
    // "Baza" is created.
    core::RegParProgSaveAll();

    const bool written = GetParam().second;
    EXPECT_EQ(value(kProgram, QStringLiteral("Zapisz przy wyjsciu")), QString::fromUtf8(GetParam().first));
    // Without the save, the cached-only "Baza" never reaches the registry and "Rejestr" keeps "7".
    EXPECT_EQ(hasValue(kProgram, QStringLiteral("Baza")), written);
    EXPECT_EQ(value(kProgram, QStringLiteral("Rejestr")), written ? QStringLiteral("3") : QStringLiteral("7"));
    if (written) {
        EXPECT_EQ(value(kProgram, QStringLiteral("Baza")), QStringLiteral("Nowa firma"));
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, SaveAllSwitch,
                         ::testing::Values(std::make_pair("1", true), std::make_pair("0", false),
                                           std::make_pair("", false), std::make_pair(" 1", false),
                                           std::make_pair("tak", false)));

// Even when the cache is used before the program key is created, index 0 holds the switch and
// later names follow it.
TEST_F(SettingsTest, CacheUsedBeforeStartStillKeepsTheSwitchAsItsFirstEntry) {
    core::RegParProgSave(QStringLiteral("Miesiac"), QStringLiteral("5"));
    EXPECT_EQ(core::state().ParProgNazwy.value(0), QStringLiteral("Zapisz przy wyjsciu"));
    EXPECT_EQ(core::state().ParProgNazwy.value(1), QStringLiteral("Miesiac"));
}

// Values of a database entry as a fresh registration writes them.
const Expected kFreshEntry[] = {
    {"Folder", "/dane/firma.db"}, {"Aktywna", "1"}, {"Defragmentacja", "0"}, {"Defragmentacja potwierdz", "0"},
    {"Defragmentacja co dni", "30"}, {"Defragmentacja data", ""}, {"Kopia", "0"}, {"Kopia potwierdz", "0"},
    {"Kopia co dni", "3"}, {"Kopia data", ""}, {"Kopia folder", "/srv/kopie"},
};

// Registering over an entry that already has values resets it to the fresh values. The switches
// turned on and the backup date are overwritten. The backup folder comes from FolderArchiwum, and
// no replica or daily-backup values are written.
TEST_F(SettingsTest, BaseKeySaveRegistersOrResetsAnEntry) {
    core::state().FolderArchiwum = QStringLiteral("/srv/kopie");
    const QString key = kBazy + QStringLiteral("\\Firma");
    core::RegStringSave(key, QStringLiteral("Defragmentacja"), QStringLiteral("1"));
    core::RegStringSave(key, QStringLiteral("Kopia data"), QStringLiteral("2024-01-01 10:00:00"));
    core::RegStringSave(key, QStringLiteral("Aktywna"), QStringLiteral("0"));

    core::RegBaseKeySave(QStringLiteral("Firma"), QStringLiteral("/dane/firma.db"));

    for (const Expected& e : kFreshEntry)
        EXPECT_EQ(value(key, QString::fromUtf8(e.name)), QString::fromUtf8(e.value)) << e.name;
    EXPECT_FALSE(hasValue(key, QStringLiteral("Replika")));
    EXPECT_FALSE(hasValue(key, QStringLiteral("Kopia dzienna")));
}

// A rename carries the schedule, leaves the dates empty and fills missing replica switches.
TEST_F(SettingsTest, BaseKeyRenameCarriesTheScheduleAndDropsTheOldKey) {
    // The replica and backup folders expected below both come from this folder.
    core::state().FolderArchiwum = QStringLiteral("/srv/kopie");
    const QString oldKey = kBazy + QStringLiteral("\\Stara");
    core::RegBaseKeySave(QStringLiteral("Stara"), QStringLiteral("/dane/stara.db"));
    core::RegStringSave(oldKey, QStringLiteral("Defragmentacja"), QStringLiteral("1"));
    core::RegStringSave(oldKey, QStringLiteral("Kopia co dni"), QStringLiteral("7"));
    core::RegStringSave(oldKey, QStringLiteral("Kopia data"), QStringLiteral("2024-01-01 10:00:00"));
    core::RegStringSave(oldKey, QStringLiteral("Kopia dzienna"), QStringLiteral("1"));
    // Neither the daily-backup switch nor an existing replica switch is part of the fresh values.
    core::RegStringSave(oldKey, QStringLiteral("Replika zapis"), QStringLiteral("1"));

    // Carried over: the schedule (Defragmentacja, Kopia co dni) and the existing "Replika zapis"
    // of "1". The dates become empty, "Kopia dzienna" is dropped, the missing replica switches get
    // "0" with the archive folder, and the old key is removed.
    core::RegBaseKeyRename(QStringLiteral("Stara"), QStringLiteral("Nowa"), QStringLiteral("/dane/nowa.db"));

    const QString newKey = kBazy + QStringLiteral("\\Nowa");
    EXPECT_FALSE(core::RegKeyExists(oldKey));
    const Expected expected[] = {
        {"Folder", "/dane/nowa.db"}, {"Aktywna", "1"}, {"Defragmentacja", "1"}, {"Kopia co dni", "7"},
        {"Kopia data", ""}, {"Defragmentacja data", ""}, {"Kopia folder", "/srv/kopie"},
        {"Replika", "0"}, {"Replika folder", "/srv/kopie"}, {"Replika zapis", "1"}, {"Replika otworz", "0"},
        {"Replika aktualizacja potwierdz", "0"},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(value(newKey, QString::fromUtf8(e.name)), QString::fromUtf8(e.value)) << e.name;
    EXPECT_FALSE(hasValue(newKey, QStringLiteral("Kopia dzienna")));
}

// Names of keys ignore case: a rename that changes only the case (or nothing) must not lose the
// entry; it takes the new spelling and keeps every value.
TEST_F(SettingsTest, BaseKeyRenameThatChangesOnlyCaseKeepsTheEntry) {
    // Non-ASCII letters are included, so case is compared beyond ASCII, and a rename to the very
    // same name is covered too.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Firma"), QStringLiteral("FIRMA")},
        {QStringLiteral("Łódź sp"), QStringLiteral("ŁÓDŹ SP")},
        {QStringLiteral("Firma"), QStringLiteral("Firma")},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE((from + QStringLiteral(" -> ") + to).toStdString());
        // The whole database tree is cleared so each case starts with one entry only.
        core::RegKeyDeleteTree(kFamilyRoot, QStringLiteral("Bazy danych"));
        core::RegBaseKeySave(from, QStringLiteral("/dane/a.db"));
        const QString oldKey = kBazy + QLatin1Char('\\') + from;
        core::RegStringSave(oldKey, QStringLiteral("Kopia"), QStringLiteral("1"));
        core::RegStringSave(oldKey, QStringLiteral("Kopia data"), QStringLiteral("2024-02-03 04:05:06"));
        core::RegStringSave(oldKey, QStringLiteral("Kopia dzienna"), QStringLiteral("1"));

        // The old and new names are one key here, so, unlike a real rename, the backup date and
        // the daily-backup switch must survive.
        core::RegBaseKeyRename(from, to, QStringLiteral("/dane/b.db"));

        QStringList names;
        ASSERT_TRUE(core::RegKeyEnum(kBazy, names));
        // Exactly one entry is left, spelled as the new name.
        EXPECT_EQ(names, QStringList{to});
        const QString key = kBazy + QLatin1Char('\\') + to;
        EXPECT_EQ(value(key, QStringLiteral("Folder")), QStringLiteral("/dane/b.db"));
        EXPECT_EQ(value(key, QStringLiteral("Kopia")), QStringLiteral("1"));
        EXPECT_EQ(value(key, QStringLiteral("Kopia data")), QStringLiteral("2024-02-03 04:05:06"));
        EXPECT_EQ(value(key, QStringLiteral("Kopia dzienna")), QStringLiteral("1"));
        // The default interval from the registration is still there.
        EXPECT_EQ(value(key, QStringLiteral("Defragmentacja co dni")), QStringLiteral("30"));
    }
    EXPECT_TRUE(reported_.isEmpty());
}

// Reading a printer and width never saved returns false and fills standard 1 and margins 15, 15,
// 20, without creating the printer tree.
TEST_F(SettingsTest, PrintKeyReadOfAnUnknownPrinterGivesDefaultsAndCreatesNothing) {
    core::RegPakietKeyCreate();
    qint16 standard = 0, top = 0, bottom = 0, left = 0;
    EXPECT_FALSE(core::RegPrintKeyRead(QStringLiteral("HP_LaserJet"), QStringLiteral("A4"), standard, top, bottom, left));
    EXPECT_EQ((QList<qint16>{standard, top, bottom, left}), (QList<qint16>{1, 15, 15, 20}));
    EXPECT_FALSE(core::RegKeyExists(kFamilyRoot + QStringLiteral("\\Drukarki")));
}

TEST_F(SettingsTest, PrintKeySaveAndReadRoundTrip) {
    // Covers zero, a negative margin and the qint16 maximum 32767.
    core::RegPrintKeySave(QStringLiteral("HP_LaserJet"), QStringLiteral("15"), 0, 10, -5, 32767);
    qint16 standard = 9, top = 9, bottom = 9, left = 9;
    // The outputs start at 9 so a value left unwritten would show.
    EXPECT_TRUE(core::RegPrintKeyRead(QStringLiteral("HP_LaserJet"), QStringLiteral("15"), standard, top, bottom, left));
    EXPECT_EQ((QList<qint16>{standard, top, bottom, left}), (QList<qint16>{0, 10, -5, 32767}));
    // Margins are stored as decimal text under printer and width subkeys.
    EXPECT_EQ(value(kFamilyRoot + QStringLiteral("\\Drukarki\\HP_LaserJet\\15"), QStringLiteral("Margines dolny")),
              QStringLiteral("-5"));
    // Another width of the same printer is a key of its own.
    EXPECT_FALSE(core::RegPrintKeyRead(QStringLiteral("HP_LaserJet"), QStringLiteral("A4"), standard, top, bottom, left));
    EXPECT_TRUE(reported_.isEmpty());
}

// A stored top margin that is no 16-bit whole number: reported, the standard flag read before
// it is set, the margins after it keep what they held, and the key still counts as existing.
struct BadMargin {
    // Name of the case as shown by the test runner.
    const char* label;
    std::uint32_t type;
    QByteArray data;
    // Whether one error is expected, with its number. top is the top margin expected afterwards.
    bool reported;
    qint32 number;
    qint16 top;
};

class PrintKeyBadValue : public SettingsTest, public ::testing::WithParamInterface<BadMargin> {};

// The key is saved with standard 0 and margins 10, 11, 12, then only the top margin is overwritten
// with raw data.
TEST_P(PrintKeyBadValue, IsReportedAndLeavesLaterValuesAlone) {
    const QString key = kFamilyRoot + QStringLiteral("\\Drukarki\\P\\A4");
    core::RegPrintKeySave(QStringLiteral("P"), QStringLiteral("A4"), 0, 10, 11, 12);
    setRaw(key, QStringLiteral("Margines gorny"), GetParam().type, GetParam().data);

    // -1 in each output shows which values the read actually wrote.
    qint16 standard = -1, top = -1, bottom = -1, left = -1;
    EXPECT_TRUE(core::RegPrintKeyRead(QStringLiteral("P"), QStringLiteral("A4"), standard, top, bottom, left));
    EXPECT_EQ(standard, 0);
    EXPECT_EQ(top, GetParam().top);
    if (GetParam().reported) {
        ASSERT_EQ(reported_.size(), 1);
        EXPECT_EQ(reported_[0].tag, QStringLiteral("RegPrintKeyRead"));
        EXPECT_EQ(reported_[0].error.number, GetParam().number);
        EXPECT_EQ(reported_[0].error.source, QStringLiteral("Zelmor"));
        // After a bad top margin the read stops, so bottom and left keep their -1, and the read
        // still returns true.
        EXPECT_EQ(bottom, -1);
        EXPECT_EQ(left, -1);
    } else {
        EXPECT_TRUE(reported_.isEmpty());
        // A good top margin lets the read go on to the stored bottom margin of 11.
        EXPECT_EQ(bottom, 11);
    }
}

// Encodes text with a terminating NUL as a registry string value holds it.
QByteArray Sz(const char* text) { return registry::EncodeText(QString::fromUtf8(text) + QChar(0)); }

// "40000" is a whole number above qint16's 32767, so it is reported as overflow, not mismatch.
// Text with spaces around it and a DWORD both read as 25. Bytes of binary type are treated as
// missing and give the default 15.
INSTANTIATE_TEST_SUITE_P(
    Values, PrintKeyBadValue,
    ::testing::Values(
        BadMargin{"letters", registry::TypeSz, Sz("abc"), true, core::ErrTypeMismatch, -1},
        BadMargin{"empty", registry::TypeSz, Sz(""), true, core::ErrTypeMismatch, -1},
        BadMargin{"fraction", registry::TypeSz, Sz("12.5"), true, core::ErrTypeMismatch, -1},
        BadMargin{"tooLarge", registry::TypeSz, Sz("40000"), true, core::ErrOverflow, -1},
        BadMargin{"spaces", registry::TypeSz, Sz(" 25 "), false, 0, 25},
        BadMargin{"dword", registry::TypeDword, registry::EncodeDword(25), false, 0, 25},
        // Raw bytes count as missing: the default comes back (and replaces them).
        BadMargin{"binary", registry::TypeBinary, QByteArray("\x01", 1), false, 0, 15}),
    [](const ::testing::TestParamInfo<BadMargin>& info) { return std::string(info.param.label); });

// A report value never saved reads as empty text and creates no key for the report.
TEST_F(SettingsTest, ReportValuesAreKeptPerReport) {
    EXPECT_EQ(core::RegReportKeyRead(QStringLiteral("Umowy"), QStringLiteral("Format")), QString());
    EXPECT_FALSE(core::RegKeyExists(kFamilyRoot + QStringLiteral("\\Raporty\\Umowy")));

    // Each report keeps its own values under the same name, so one report's "Format" does not
    // overwrite another's.
    core::RepReportKeySave(QStringLiteral("Umowy"), QStringLiteral("Format"), QStringLiteral("PDF"));
    core::RepReportKeySave(QStringLiteral("Rachunki"), QStringLiteral("Format"), QStringLiteral("RTF"));
    EXPECT_EQ(core::RegReportKeyRead(QStringLiteral("Umowy"), QStringLiteral("Format")), QStringLiteral("PDF"));
    EXPECT_EQ(core::RegReportKeyRead(QStringLiteral("Rachunki"), QStringLiteral("Format")), QStringLiteral("RTF"));
}

}  // namespace
