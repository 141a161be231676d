/*
 * Keeps the program's settings in the per-user registry tree under kFamilyRoot, built on the
 * registry primitives. RegPakietKeyCreate makes the keys, and RegPakietKeyOpen loads the program
 * key's values into State. Folders are written back to both the program key and the family root.
 * Database entries are written and renamed from the kBazaValues table, and printer margins and
 * report values live in their own subkeys. Program parameters are cached in State's paired lists
 * ParProgNazwy/ParProgWartosci, whose entry 0 is the "Zapisz przy wyjsciu" flag, and are stored by
 * RegParProgSaveAll only when that flag reads "1". Each public function catches std::exception and
 * shows it through ErrorShow.
 */
#include "core/settings.h"

#include "core/errorshow.h"
#include "core/registry.h"
#include "core/state.h"
#include "core/version.h"
#include "platform/ui/ui.h"

#include <limits>

namespace core {
namespace {

// Values of the program key held in memory, with the defaults used when they are missing.
struct ProgramValue {
    QString name;
    QString def;
    // Member of State that receives the value read and supplies the value written, used as
    // s.*field.
    QString State::*field;
};

// Read with the value in memory as default (empty at start), written back by RegPakietKeySave.
const ProgramValue kFolders[] = {
    {QStringLiteral("Folder baza"), QString(), &State::FolderBaza},
    {QStringLiteral("Folder archiwum"), QString(), &State::FolderArchiwum},
    {QStringLiteral("Folder roboczy"), QString(), &State::FolderRoboczy},
    {QStringLiteral("Folder pomoc"), QString(), &State::FolderPomoc},
    {QStringLiteral("Folder dokumenty"), QString(), &State::FolderDokumenty},
    {QStringLiteral("Folder raport"), QString(), &State::FolderRaport},
    {QStringLiteral("Folder pakiet"), QString(), &State::FolderPakiet},
};

// Read with fixed defaults, unlike kFolders, whose default is the value already in memory.
const ProgramValue kSettings[] = {
    {QStringLiteral("Popraw2Click"), QStringLiteral("1"), &State::Popraw2Click},
    {QStringLiteral("Nie zamykaj"), QStringLiteral("0"), &State::NieZamykaj},
    {QStringLiteral("Bez MAPI"), QStringLiteral("0"), &State::BezMAPI},
    {QStringLiteral("Auto Refresh"), QStringLiteral("0"), &State::AutoRefresh},
    {QStringLiteral("Rozmiar czcionki kartoteki"), QStringLiteral("8"), &State::RozmiarCzcionkiKartoteki},
    {QStringLiteral("Rozmiar czcionki slownika"), QStringLiteral("8"), &State::RozmiarCzcionkiSlownika},
    {QStringLiteral("Rozmiar MDI"), QString(), &State::RozmiarMDI},
};

// Any value other than "1" makes RegParProgSaveAll store nothing.
const QString kZapiszDefault = QStringLiteral("0");

// Values of a registered database: what a new registration writes, and what a rename carries
// over (reading the old value with the given default). Schedules travel with the entry; the
// dates of the last compacting and backup start empty under the new name.
enum class Initial { None, Text, Path, ArchiveFolder };

// One row per value of a database entry, driving both RegBaseKeySave and RegBaseKeyRename.
struct BazaValue {
    QString name;
    // None writes nothing, Text writes writtenText, Path writes the database path argument, and
    // ArchiveFolder writes State::FolderArchiwum as it is at that moment.
    Initial written;       // by RegBaseKeySave
    QString writtenText;
    bool copied;           // by RegBaseKeyRename
    QString copyDefault;   // ignored for ArchiveFolder defaults
    // When true, the copy default is State::FolderArchiwum at copy time instead of copyDefault.
    bool copyDefaultArchive = false;
};

// For example, "Replika" is not written at registration but is copied on rename, defaulting to
// "0". "Kopia data" is written empty and not copied, so a renamed entry starts with an empty date.
const BazaValue kBazaValues[] = {
    {QStringLiteral("Folder"), Initial::Path, QString(), false, QString()},
    {QStringLiteral("Aktywna"), Initial::Text, QStringLiteral("1"), true, QStringLiteral("1")},
    {QStringLiteral("Defragmentacja"), Initial::Text, QStringLiteral("0"), true, QStringLiteral("0")},
    {QStringLiteral("Defragmentacja potwierdz"), Initial::Text, QStringLiteral("0"), true, QStringLiteral("0")},
    {QStringLiteral("Defragmentacja co dni"), Initial::Text, QStringLiteral("30"), true, QStringLiteral("30")},
    {QStringLiteral("Defragmentacja data"), Initial::Text, QString(), false, QString()},
    {QStringLiteral("Kopia"), Initial::Text, QStringLiteral("0"), true, QStringLiteral("0")},
    {QStringLiteral("Kopia potwierdz"), Initial::Text, QStringLiteral("0"), true, QStringLiteral("0")},
    {QStringLiteral("Kopia co dni"), Initial::Text, QStringLiteral("3"), true, QStringLiteral("3")},
    {QStringLiteral("Kopia data"), Initial::Text, QString(), false, QString()},
    {QStringLiteral("Kopia folder"), Initial::ArchiveFolder, QString(), true, QString(), true},
    {QStringLiteral("Kopia dzienna"), Initial::None, QString(), false, QString()},
    {QStringLiteral("Replika"), Initial::None, QString(), true, QStringLiteral("0")},
    {QStringLiteral("Replika folder"), Initial::None, QString(), true, QString(), true},
    {QStringLiteral("Replika aktualizacja"), Initial::None, QString(), true, QStringLiteral("0")},
    {QStringLiteral("Replika aktualizacja potwierdz"), Initial::None, QString(), true, QStringLiteral("0")},
    {QStringLiteral("Replika zapis"), Initial::None, QString(), true, QStringLiteral("0")},
    {QStringLiteral("Replika zapis potwierdz"), Initial::None, QString(), true, QStringLiteral("0")},
    {QStringLiteral("Replika otworz"), Initial::None, QString(), true, QStringLiteral("0")},
};

// Printer margins: value name and default.
struct Margin {
    QString name;
    QString def;
};
// The order must match the standard/top/bottom/left arrays in RegPrintKeySave and RegPrintKeyRead,
// which pair index i with kMargins[i].
const Margin kMargins[] = {
    {QStringLiteral("Standard"), QStringLiteral("1")},
    {QStringLiteral("Margines gorny"), QStringLiteral("15")},
    {QStringLiteral("Margines dolny"), QStringLiteral("15")},
    {QStringLiteral("Margines lewy"), QStringLiteral("20")},
};

// Always inserts a backslash, so `path` must be non-empty.
QString sub(const QString& path, const QString& name) { return path + QLatin1Char('\\') + name; }

QString bazaKey(const QString& name) { return sub(sub(kFamilyRoot, kKeyBazyDanych), name); }

// For example, printKey("P", "A4") gives kFamilyRoot\kKeyDrukarki\P\A4.
QString printKey(const QString& printer, const QString& width) {
    return sub(sub(sub(kFamilyRoot, kKeyDrukarki), printer), width);
}

QString reportKey(const QString& report) { return sub(sub(kFamilyRoot, kKeyRaporty), report); }

// A margin as stored: decimal whole number text, optionally signed, within 16 bits.
qint16 toInt16(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // Accepts whole numbers only: "-5" gives -5, while "15.0" fails here and throws
    // ErrTypeMismatch.
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok) {
        throw ProgramException(ProgramError(ErrTypeMismatch,
            QStringLiteral("Niezgodność typów: \"%1\" nie jest liczbą całkowitą").arg(text)));
    }
    // "40000" parses but throws ErrOverflow.
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) {
        throw ProgramException(ProgramError(ErrOverflow,
            QStringLiteral("Przepełnienie: %1 poza zakresem od -32768 do 32767").arg(text)));
    }
    return static_cast<qint16>(v);
}

// Entry 0 of the cache is always "Zapisz przy wyjsciu", also when the cache is used before the
// start-up created it.
void ensureCache() {
    State& s = state();
    // Any cached name means the cache exists, and entry 0 is then taken as present.
    if (!s.ParProgNazwy.isEmpty()) return;
    s.ParProgNazwy = QStringList{kZapiszPrzyWyjsciu};
    s.ParProgWartosci = QStringList{RegStringRead(ProgramKeyPath(), kZapiszPrzyWyjsciu, kZapiszDefault)};
}

}  // namespace

QString ProgramKeyPath() {
    const QString& klucz = state().ProgramKlucz;
    return klucz.isEmpty() ? sub(kFamilyRoot, ui::AppTitle()) : klucz;
}

void RegPakietKeyCreate() {
    try {
        State& s = state();
        // The keys are made before anything is read, because RegStringRead writes a missing
        // default back only into a key that exists.
        s.ProgramKlucz = sub(kFamilyRoot, ui::AppTitle());
        RegKeyCreate(kFamilyRoot);
        RegKeyCreate(sub(kFamilyRoot, kKeyBazyDanych));
        RegKeyCreate(sub(kFamilyRoot, kKeyFiltry));
        RegKeyCreate(s.ProgramKlucz);
        RegKeyCreate(sub(kFamilyRoot, kKeyRaporty));
        // Resets the cache to entry 0 alone, dropping any parameter cached earlier.
        s.ParProgNazwy = QStringList{kZapiszPrzyWyjsciu};
        s.ParProgWartosci = QStringList{RegStringRead(s.ProgramKlucz, kZapiszPrzyWyjsciu, kZapiszDefault)};
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegPakietKeyCreate"), e);
    }
}

void RegPakietKeyOpen() {
    try {
        State& s = state();
        s.ProgramKlucz = sub(kFamilyRoot, ui::AppTitle());
        // A missing folder gets the memory value written back; at start that value is empty.
        for (const ProgramValue& f : kFolders) s.*f.field = RegStringRead(s.ProgramKlucz, f.name, s.*f.field);
        for (const ProgramValue& v : kSettings) s.*v.field = RegStringRead(s.ProgramKlucz, v.name, v.def);
        // RegStringSave creates the key when needed, so the version is written even into a missing
        // key.
        RegStringSave(s.ProgramKlucz, QStringLiteral("Wersja"), VersionText());
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegPakietKeyOpen"), e);
    }
}

void RegPakietKeySave() {
    try {
        const State& s = state();
        RegBatch zapis;
        // The same folders go to the program key and to the family root, all in one batch.
        for (const QString& path : {ProgramKeyPath(), kFamilyRoot}) {
            for (const ProgramValue& f : kFolders) RegStringSave(path, f.name, s.*f.field);
        }
        zapis.commit();
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegPakietKeySave"), e);
    }
}

void RegBaseKeySave(const QString& name, const QString& path) {
    try {
        const QString key = bazaKey(name);
        RegBatch zapis;
        // RegStringSave would create the key anyway; this call also creates it when every row is
        // None.
        RegKeyCreate(key);
        for (const BazaValue& v : kBazaValues) {
            switch (v.written) {
            case Initial::None: break;
            case Initial::Text: RegStringSave(key, v.name, v.writtenText); break;
            case Initial::Path: RegStringSave(key, v.name, path); break;
            case Initial::ArchiveFolder: RegStringSave(key, v.name, state().FolderArchiwum); break;
            }
        }
        zapis.commit();
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegBaseKeySave"), e);
    }
}

void RegBaseKeyRename(const QString& oldName, const QString& newName, const QString& path) {
    try {
        const QString bazy = sub(kFamilyRoot, kKeyBazyDanych);
        const QString oldKey = bazaKey(oldName);
        const QString newKey = bazaKey(newName);
        // Reads FolderArchiwum at each call, not when the lambda is made.
        auto copyDefault = [](const BazaValue& v) {
            return v.copyDefaultArchive ? state().FolderArchiwum : v.copyDefault;
        };

        RegBatch zapis;
        if (oldName.compare(newName, Qt::CaseInsensitive) != 0) {
            // The new entry first gets the registration values, then copied values overwrite them.
            // A value missing from the old key is first written there with its default by
            // RegStringRead, and the old tree is deleted afterwards.
            RegBaseKeySave(newName, path);
            for (const BazaValue& v : kBazaValues) {
                if (v.copied) RegStringSave(newKey, v.name, RegStringRead(oldKey, v.name, copyDefault(v)));
            }
            RegKeyDeleteTree(bazy, oldName);
            zapis.commit();
            return;
        }

        // Key names ignore case, so the old and the new entry are one key: take its values into
        // memory, recreate the key under the new spelling and put every value back.
        QList<std::pair<QString, QVariant>> kept;
        for (const BazaValue& v : kBazaValues) {
            // "Folder" is skipped because RegBaseKeySave writes the new path.
            if (v.written == Initial::Path) continue;
            QVariant value = RegValueGet(oldKey, v.name);
            // A present value is kept even when its row is not copied (a date, "Kopia dzienna"). A
            // missing value is kept only for copied rows, as its default.
            if (!value.isValid() && v.copied) value = copyDefault(v);
            if (value.isValid()) kept.append({v.name, value});
        }
        RegKeyDeleteTree(bazy, oldName);  // when refused the key stays and is rewritten below
        RegBaseKeySave(newName, path);
        // Everything is rewritten as text, so a number stored as a DWORD comes back as its decimal
        // text.
        for (const auto& [name, value] : kept) RegStringSave(newKey, name, value.toString());
        zapis.commit();
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegBaseKeyRename"), e);
    }
}

bool RegPrintKeySave(const QString& printer, const QString& width, qint16 standard, qint16 top,
                     qint16 bottom, qint16 left, const QStringList& keep) {
    try {
        const QString key = printKey(printer, width);
        const qint16 values[] = {standard, top, bottom, left};
        RegBatch zapis;
        RegKeyCreate(key);
        // Names in `keep` are left as stored; for example, keep = {"Standard"} writes only the
        // three margins.
        for (int i = 0; i < 4; ++i)
            if (!keep.contains(kMargins[i].name)) RegStringSave(key, kMargins[i].name, QString::number(values[i]));
        // False when the batch did not store, or when an exception was caught.
        return zapis.commit();
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegPrintKeySave"), e);
        return false;
    }
}

bool RegPrintKeyRead(const QString& printer, const QString& width, qint16& standard, qint16& top,
                     qint16& bottom, qint16& left, QList<std::pair<QString, QString>>* unreadable) {
    bool exists = false;
    try {
        const QString key = printKey(printer, width);
        // Tested before reading, because the reads below may write defaults into an existing key.
        // A missing key yields default margins that are never stored.
        exists = RegKeyExists(key);
        qint16* out[] = {&standard, &top, &bottom, &left};
        if (unreadable) unreadable->clear();
        for (int i = 0; i < 4; ++i) {
            const QString text = RegStringRead(key, kMargins[i].name, kMargins[i].def);
            // Without a list, the first unreadable value throws out of the loop, leaving that
            // margin and the later ones as they were.
            if (!unreadable) {
                *out[i] = toInt16(text);
                continue;
            }
            try {
                *out[i] = toInt16(text);
            } catch (const ProgramException&) {
                *out[i] = toInt16(kMargins[i].def);
                // The margin takes its default, and the stored text is reported to the caller
                // unchanged.
                unreadable->append({kMargins[i].name, text});
            }
        }
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegPrintKeyRead"), e);
    }
    return exists;
}

void RepReportKeySave(const QString& report, const QString& name, const QString& value) {
    try {
        const QString key = reportKey(report);
        RegKeyCreate(key);
        // RegStringSave also creates the key itself.
        RegStringSave(key, name, value);
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RepReportKeySave"), e);
    }
}

QString RegReportKeyRead(const QString& report, const QString& name) {
    try {
        // A missing value is written back as empty text, but only when the report key exists.
        return RegStringRead(reportKey(report), name, QString());
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegReportKeyRead"), e);
        return QString();
    }
}

QString RegParProgRead(const QString& name, const QString& def) {
    try {
        ensureCache();
        State& s = state();
        // Exact, case-sensitive lookup by name.
        const qsizetype i = s.ParProgNazwy.indexOf(name);
        // Once cached, a value comes from memory, even if the store changes later.
        if (i >= 0) return s.ParProgWartosci.at(i);
        // The first read goes to the store, writing `def` into an existing key when the value is
        // missing.
        const QString value = RegStringRead(ProgramKeyPath(), name, def);
        s.ParProgNazwy.append(name);
        s.ParProgWartosci.append(value);
        return value;
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegParProgRead"), e);
        return QString();
    }
}

void RegParProgSave(const QString& name, const QString& value) {
    try {
        ensureCache();
        State& s = state();
        const qsizetype i = s.ParProgNazwy.indexOf(name);
        if (i >= 0) {
            // Memory only: nothing reaches the store until RegParProgSaveAll.
            s.ParProgWartosci[i] = value;
        } else {
            s.ParProgNazwy.append(name);
            s.ParProgWartosci.append(value);
        }
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegParProgSave"), e);
    }
}

void RegParProgSaveAll() {
    try {
        const QString key = ProgramKeyPath();
        // The flag is read from the store, not from cache entry 0, and the loop starts at index 1.
        // A flag changed through RegParProgSave therefore neither decides this save nor gets
        // stored here.
        if (RegStringRead(key, kZapiszPrzyWyjsciu, kZapiszDefault) != QLatin1String("1")) return;
        const State& s = state();
        RegBatch zapis;
        for (qsizetype i = 1; i < s.ParProgNazwy.size(); ++i) {
            // value(i) yields empty text if the two lists differ in length.
            RegStringSave(key, s.ParProgNazwy.at(i), s.ParProgWartosci.value(i));
        }
        zapis.commit();
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("RegParProgSaveAll"), e);
    }
}

}  // namespace core
