/*
 * Reads, checks and stores the program's own settings for the settings dialog. ParametryCzytaj
 * builds a ParametryProgramu partly from values under the program key and partly from the copies
 * in core::State. ParametrySprawdz returns the first failure it finds: the folders in table order,
 * then the two font sizes, then the refresh time. ParametryZapisz stops on any failure, then
 * writes the values inside a core::RegBatch while updating State, and puts the State fields back
 * when the batch does not commit. The table from FolderyProgramu links each folder control to its
 * State field, so reading, checking and saving all walk the same six entries in the same order.
 */
#include "databases/parpakiet.h"

#include "core/errorshow.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/shell.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace databases {
namespace {

// Value names under the program key written by ParametryZapisz; of these ParametryCzytaj reads
// only kInstancje, kUzytkownik and kOknoStart straight from the store and takes the rest from
// core::State.
const QString kInstancje = QStringLiteral("Instancje");
const QString kBezMAPI = QStringLiteral("Bez MAPI");
const QString kPopraw2Click = QStringLiteral("Popraw2Click");
const QString kNieZamykaj = QStringLiteral("Nie zamykaj");
const QString kAutoRefresh = QStringLiteral("Auto Refresh");
const QString kCzcionkaKartoteki = QStringLiteral("Rozmiar czcionki kartoteki");
const QString kCzcionkaSlownika = QStringLiteral("Rozmiar czcionki slownika");
const QString kRozmiarMDI = QStringLiteral("Rozmiar MDI");
const QString kUzytkownik = QStringLiteral("Uzytkownik");
const QString kOknoStart = QStringLiteral("Okno start");

// Switches are stored as the text "1" or "0"; readers compare with "1", so any other stored text
// reads as off.
QString flaga(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The values of a "LIST v;t|v;t" text.
bool naLiscie(const QString& lista, const QString& wartosc) {
    // mid(5) drops the five characters "LIST ". For kListaCzcionek the pairs become "8;8 -
    // standardowy", "10;10", and so on, and the section before ';' gives "8", "10", … The match is
    // exact text, so "08" or " 8" is not on the list.
    const QStringList pary = lista.mid(5).split(QLatin1Char('|'));
    for (const QString& para : pary)
        if (para.section(QLatin1Char(';'), 0, 0) == wartosc) return true;
    return false;
}

}  // namespace

// Built once on first use and returned by reference. The last field is false for the program and
// help folders, which are only checked for existence.
const QList<FolderProgramu>& FolderyProgramu() {
    using S = core::State;
    static const QList<FolderProgramu> foldery = {
        {QStringLiteral("txtFolderPakiet"), QStringLiteral("Folder programu"), QStringLiteral("Folder pakiet"),
         &S::FolderPakiet, QStringLiteral("Wybierz folder"), QStringLiteral("programu"), false},
        {QStringLiteral("txtFolderBaza"), QStringLiteral("Folder baz"), QStringLiteral("Folder baza"), &S::FolderBaza,
         QStringLiteral("Wybierz folder baz danych"), QStringLiteral("bazy"), true},
        {QStringLiteral("txtFolderArch"), QStringLiteral("Folder archiwum"), QStringLiteral("Folder archiwum"),
         &S::FolderArchiwum, QStringLiteral("Wybierz folder"), QStringLiteral("archiwum"), true},
        {QStringLiteral("txtFolderTemp"), QStringLiteral("Folder roboczy"), QStringLiteral("Folder roboczy"),
         &S::FolderRoboczy, QStringLiteral("Wybierz folder roboczy"), QStringLiteral("roboczy"), true},
        {QStringLiteral("txtFolderDokum"), QStringLiteral("Folder dokumentów"), QStringLiteral("Folder dokumenty"),
         &S::FolderDokumenty, QStringLiteral("Wybierz folder dokumentów"), QStringLiteral("dokumentów"), true},
        {QStringLiteral("txtFolderPomoc"), QStringLiteral("Folder pomocy"), QStringLiteral("Folder pomoc"),
         &S::FolderPomoc, QStringLiteral("Wybierz folder plików pomocy"), QStringLiteral("plików pomocy"), false},
    };
    return foldery;
}

QString FolderBrak(const FolderProgramu& f) {
    return QStringLiteral("Błędny folder %1. Wprowadź istniejący folder i spróbuj ponownie.").arg(f.nazwa);
}

QString FolderBezZapisu(const FolderProgramu& f) {
    return QStringLiteral("Błędny folder %1. Brak prawa zapisu plików w tym folderze. Wskaż inny folder i spróbuj ponownie.")
        .arg(f.nazwa);
}

// Errors come back as a state and are never thrown: any exception inside is reported as Brak.
FolderStan FolderSprawdz(const QString& folder, bool zapis) {
    if (folder.isEmpty()) return FolderStan::Dobry;
    try {
        // Backslashes become '/' before the check; a path that names a file rather than a folder
        // gives Brak.
        const QFileInfo info(QDir::fromNativeSeparators(folder));
        if (!info.isDir()) return FolderStan::Brak;
        if (!zapis) return FolderStan::Dobry;
        // A file really made and removed: permissions alone do not tell (a read-only mount).
        QTemporaryFile proba(QDir(info.absoluteFilePath()).filePath(QStringLiteral(".zapis-XXXXXX")));
        return proba.open() ? FolderStan::Dobry : FolderStan::BezZapisu;
    } catch (...) {
        return FolderStan::Brak;
    }
}

ParametryProgramu ParametryCzytaj() {
    const core::State& s = core::state();
    const QString klucz = core::ProgramKeyPath();
    ParametryProgramu p;
    p.ZapiszWyjscie = core::RegStringRead(klucz, core::kZapiszPrzyWyjsciu, QStringLiteral("0")) == QLatin1String("1");
    p.Instancje = core::RegStringRead(klucz, kInstancje, QStringLiteral("1")) == QLatin1String("1");
    p.BezMAPI = s.BezMAPI;
    // The minutes are clamped to 0..kAutoRefreshMax and truncated: a leading value of 90 gives 60,
    // 7.5 gives 7, and zero or a negative value gives 0 (off).
    const double minuty = core::LeadingNumber(s.AutoRefresh);
    p.AutoRefresh = minuty > 0 ? int(qMin<double>(minuty, kAutoRefreshMax)) : 0;
    p.RozmiarMDI = s.RozmiarMDI;
    p.Popraw2Click = s.Popraw2Click == QLatin1String("1");
    p.NieZamykaj = s.NieZamykaj == QLatin1String("1");
    p.KolorTla = core::RegStringRead(klucz, core::kKolorTla, core::kKolorTlaDomyslny);
    p.CzcionkaKartoteki = s.RozmiarCzcionkiKartoteki;
    p.CzcionkaSlownika = s.RozmiarCzcionkiSlownika;
    // Goes through the pointer to member, so each folder's State field lands in Foldery under its
    // control name; ParametryZapisz writes it back through the same pointer.
    for (const FolderProgramu& f : FolderyProgramu()) p.Foldery[f.kontrolka] = s.*f.pole;
    p.Uzytkownik = core::RegStringRead(klucz, kUzytkownik, QString());
    p.OknoStart = core::RegStringRead(klucz, kOknoStart, QString());
    return p;
}

// The order sets which error is shown when several values are wrong, and zakladka names the tab: 1
// for folders, 2 for fonts, 3 for the refresh time.
std::optional<BladParametru> ParametrySprawdz(const ParametryProgramu& p) {
    for (const FolderProgramu& f : FolderyProgramu()) {
        // A control missing from Foldery reads as empty text, which passes.
        switch (FolderSprawdz(p.Foldery.value(f.kontrolka), f.zapis)) {
        case FolderStan::Dobry: break;
        case FolderStan::Brak: return BladParametru{f.kontrolka, FolderBrak(f), kFolderBladTytul, 1};
        case FolderStan::BezZapisu: return BladParametru{f.kontrolka, FolderBezZapisu(f), kFolderBladTytul, 1};
        }
    }
    if (!naLiscie(kListaCzcionek, p.CzcionkaKartoteki))
        return BladParametru{QStringLiteral("cmbKarFontSize"), kCzcionkaBlad, QString(), 2};
    if (!naLiscie(kListaCzcionek, p.CzcionkaSlownika))
        return BladParametru{QStringLiteral("cmbSloFontSize"), kCzcionkaBlad, QString(), 2};
    // ParametryCzytaj already keeps AutoRefresh in range, but a caller may set any int before
    // saving.
    if (p.AutoRefresh < 0 || p.AutoRefresh > kAutoRefreshMax)
        return BladParametru{QStringLiteral("txtAutoRefresh"), kAutoRefreshBlad, QString(), 3};
    return std::nullopt;
}

bool ParametryZapisz(const ParametryProgramu& p, QObject* owner) {
    // The check runs before anything is written, so a refused value leaves the store and State
    // untouched.
    if (const auto blad = ParametrySprawdz(p)) {
        ui::MsgBox(blad->komunikat, ui::Buttons::Ok, ui::Icon::Warning, blad->tytul, 1, owner);
        return false;
    }
    try {
        core::State& s = core::state();
        const QString klucz = core::ProgramKeyPath();
        // The same text, for example "15", goes both to the store and to s.AutoRefresh.
        const QString minuty = QString::number(p.AutoRefresh);
        // The settings in memory follow the store: when it keeps none of the new values, memory
        // goes back to what it held.
        using S = core::State;
        // Every State field this save changes; przed is filled in the same order, so index i of
        // przed restores pola[i].
        QList<QString S::*> pola = {&S::KolorTla, &S::Popraw2Click, &S::NieZamykaj, &S::BezMAPI, &S::AutoRefresh,
                                    &S::RozmiarCzcionkiKartoteki, &S::RozmiarCzcionkiSlownika, &S::RozmiarMDI};
        // The folder fields are added after the eight fixed ones, so the snapshot also covers
        // every folder.
        for (const FolderProgramu& f : FolderyProgramu()) pola.append(f.pole);
        QStringList przed;
        for (QString S::*pole : pola) przed.append(s.*pole);

        core::RegBatch zapis;
        core::RegStringSave(klucz, core::kKolorTla, p.KolorTla);
        // KolorTla is set in memory before the other fields, but it is in pola, so a failed commit
        // restores it too.
        s.KolorTla = p.KolorTla;
        core::RegStringSave(klucz, core::kZapiszPrzyWyjsciu, flaga(p.ZapiszWyjscie));
        core::RegStringSave(klucz, kInstancje, flaga(p.Instancje));
        core::RegStringSave(klucz, kBezMAPI, p.BezMAPI);
        core::RegStringSave(klucz, kPopraw2Click, flaga(p.Popraw2Click));
        core::RegStringSave(klucz, kNieZamykaj, flaga(p.NieZamykaj));
        core::RegStringSave(klucz, kAutoRefresh, minuty);
        core::RegStringSave(klucz, kCzcionkaKartoteki, p.CzcionkaKartoteki);
        core::RegStringSave(klucz, kCzcionkaSlownika, p.CzcionkaSlownika);

        for (const FolderProgramu& f : FolderyProgramu()) s.*f.pole = p.Foldery.value(f.kontrolka);
        s.Popraw2Click = flaga(p.Popraw2Click);
        s.NieZamykaj = flaga(p.NieZamykaj);
        s.BezMAPI = p.BezMAPI;
        s.AutoRefresh = minuty;
        s.RozmiarCzcionkiKartoteki = p.CzcionkaKartoteki;
        s.RozmiarCzcionkiSlownika = p.CzcionkaSlownika;
        s.RozmiarMDI = p.RozmiarMDI;
        core::RegPakietKeySave();

        core::RegStringSave(klucz, kUzytkownik, p.Uzytkownik);
        core::RegStringSave(klucz, kOknoStart, p.OknoStart);
        core::RegStringSave(klucz, kRozmiarMDI, p.RozmiarMDI);
        // On a failed commit only the State fields are restored and false is returned without a
        // message here.
        if (!zapis.commit()) {
            for (qsizetype i = 0; i < pola.size(); ++i) s.*pola[i] = przed[i];
            return false;
        }
        // Written only after a successful commit and outside the batch, in addition to the program
        // key value written above.
        core::RegParProgSave(core::kZapiszPrzyWyjsciu, flaga(p.ZapiszWyjscie));
        // Runs only after a successful commit, once State holds the saved folders, the help folder
        // among them.
        core::HelpFileSet();
        return true;
    } catch (const std::exception& e) {
        core::ErrorShow(kParPakietTytul + QStringLiteral(":Zapisz"), e);
        return false;
    }
}

}  // namespace databases
