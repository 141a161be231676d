#include "databases/bazylista.h"

#include "core/fieldops.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "databases/basecheck.h"
#include "databases/host.h"
#include "mainwindow/frame.h"
#include "platform/ui/ui.h"

#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>

#include <optional>

namespace databases {

namespace {

QString keyOf(const QString& name) { return BazyDanychKlucz() + QLatin1Char('\\') + name; }

bool fileExists(const QString& path) {
    const QFileInfo f(path);
    return !path.isEmpty() && f.exists() && f.isFile();
}

// An entry listed before its check and login.
BazaWpis czekajaca(const QString& name, const QString& path, bool replica = false) {
    BazaWpis w;
    w.name = name;
    w.path = path;
    w.replica = replica;
    w.doSprawdzenia = true;
    return w;
}

// A registered database that may be listed: the selector's text and its entry, still unchecked.
struct Kandydat {
    QString text;
    BazaWpis wpis;
};

// The replica copy standing in for a missing file, when one may be opened.
std::optional<Kandydat> replika(const QString& key, const QString& klucz, const QString& path) {
    const QString otworz = core::RegStringRead(key, QStringLiteral("Replika otworz"), QString());
    const QString folder = core::RegStringRead(key, QStringLiteral("Replika folder"), QString());
    QString dir, plik;
    core::PathSplit(path, dir, plik);
    const QString kopia = folder + QDir::separator() + QStringLiteral("Replika ") + plik;
    if (!fileExists(kopia) || otworz != QLatin1String("1")) return std::nullopt;
    return Kandydat{QStringLiteral("Replika ") + klucz,
                    czekajaca(QStringLiteral("Replika ") + NazwaWyswietlana(path), kopia, true)};
}

// The active registrations whose file (or replica copy) is there, in the order of the keys, each
// file once; a registration whose file is gone may be removed on the user's answer.
QList<Kandydat> kandydaci(const QStringList& klucze, BusyPointer& busy) {
    QList<Kandydat> lista;
    const auto dopisz = [&lista](const Kandydat& k) {
        for (const Kandydat& jest : std::as_const(lista))
            if (jest.wpis.path == k.wpis.path) return;
        lista.append(k);
    };
    for (const QString& klucz : klucze) {
        try {
            const QString key = keyOf(klucz);
            const QString path = core::RegStringRead(key, QStringLiteral("Folder"), QString());
            if (core::RegStringRead(key, QStringLiteral("Aktywna"), QString()) != QLatin1String("1")) continue;
            if (fileExists(path)) {
                dopisz({klucz, czekajaca(NazwaWyswietlana(path), path)});
                continue;
            }
            if (core::RegStringRead(key, QStringLiteral("Replika"), QString()) == QLatin1String("1")) {
                if (const std::optional<Kandydat> k = replika(key, klucz, path)) dopisz(*k);
                continue;
            }
            busy.Restore();
            const ui::Answer answer =
                ui::MsgBox(QStringLiteral("Brak dostępu do pliku bazy: %1. Sprawdź plik, dysk lub połączenie "
                                          "sieciowe. Usunąć wskazanie do bazy?")
                               .arg(path),
                           ui::Buttons::YesNo, ui::Icon::Question, QString(), 2);
            if (answer == ui::Answer::Yes && !core::RegKeyDeleteTree(BazyDanychKlucz(), klucz))
                ui::MsgBox(QStringLiteral("Błąd usuwania klucza bazy z rejestru."));
            busy.Again();
        } catch (...) {
            // A failing registration is skipped.
        }
    }
    return lista;
}

// The database a start opens: the one kept when the program last ended, else the last one.
qsizetype wybrana(const QList<Kandydat>& lista, const QString& baza) {
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (!baza.isEmpty() && lista[i].text == baza) return i;
    return lista.size() - 1;
}

}  // namespace

QString BazyDanychKlucz() { return core::kFamilyRoot + QLatin1Char('\\') + core::kKeyBazyDanych; }

bool BazaSprawdz(BazaWpis& wpis, bool closeForms, bool* busy, bool* heldExclusively) {
    if (busy) *busy = false;
    if (heldExclusively) *heldExclusively = false;
    if (!wpis.doSprawdzenia) return true;
    QString dir, plik;
    core::PathSplit(wpis.path, dir, plik);
    QString password, userId;
    bool readOnly = false;
    bool passed = false;
    for (;;) {
        core::StatusText((wpis.replica ? QStringLiteral("Sprawdzanie repliki bazy %1...")
                                       : QStringLiteral("Sprawdzanie bazy %1..."))
                             .arg(plik));
        bool zajeta = false;
        passed = BaseCheck(wpis.path, password, readOnly, userId, closeForms, false, true, &zajeta, heldExclusively);
        core::StatusText(QString());
        if (!zajeta) break;
        // Busy is not broken: the user waits and tries again, or chooses another database.
        const ui::Answer answer =
            ui::MsgBox(QStringLiteral("Baza: %1 jest zajęta przez długą operację innego użytkownika lub programu. "
                                      "Spróbuj otworzyć ją ponownie za chwilę albo wybierz inną bazę.")
                           .arg(plik),
                       ui::Buttons::RetryCancel, ui::Icon::Warning, QStringLiteral("Baza zajęta"));
        if (answer != ui::Answer::Retry) {
            if (busy) *busy = true;
            return false;
        }
    }
    if (!passed) return false;
    wpis.password = password;
    wpis.readOnly = readOnly;
    wpis.userId = userId;
    wpis.doSprawdzenia = false;
    if (!wpis.replica) {
        host().BaseDefrag(wpis.path, password, false);
        host().BaseArchiw(wpis.path, password, false);
    }
    return true;
}

bool BazaWybranaSprawdz(BazySelektor& cmb, int index) {
    QList<BazaWpis>& lista = state().BazyLista;
    if (index < 0 || index >= lista.size()) return false;
    bool wylacznie = false;
    if (BazaSprawdz(lista[index], false, nullptr, &wylacznie)) return true;
    if (wylacznie) {
        // As the user was just told: out of the list for this session, back through Baza, Otwórz.
        const QString path = lista[index].path;
        state().BazyOdrzucone.append(path);
        lista.removeAt(index);
        cmb.RemoveEntry(path);
    }
    return false;
}

bool BazyListaOdczyt(BazySelektor& cmb) {
    core::StatusText(QStringLiteral("Odczyt danych z podręcznej listy baz..."));
    // From here on a look for databases registered meanwhile may add to the list: before, it would
    // list unchecked the databases this reading checks (the window shown and the login both serve
    // events, the program's activation among them).
    const auto koniec = qScopeGuard([] { state().BazyWczytane = true; });
    BusyPointer busy;
    QList<Kandydat> lista = kandydaci(state().BazyKlucze, busy);
    // One login: to the chosen database; a database that fails its check is not listed and the
    // next one is tried. One that is only busy stays listed, and unless the user waits for it,
    // the start opens none: the user chooses. The others are checked when the user first chooses them.
    busy.Restore();
    QString baza;
    try {
        baza = core::RegParProgRead(QStringLiteral("Baza"), QString());
    } catch (...) {
    }
    qsizetype otwarta = -1;
    bool zajeta = false;
    while (!lista.isEmpty() && otwarta < 0 && !zajeta) {
        const qsizetype i = wybrana(lista, baza);
        bool passed = false;
        try {
            passed = BazaSprawdz(lista[i].wpis, true, &zajeta);
        } catch (...) {
        }
        if (passed) {
            otwarta = i;
        } else if (!zajeta) {
            state().BazyOdrzucone.append(lista[i].wpis.path);
            lista.removeAt(i);
        }
    }
    busy.Again();
    for (const Kandydat& k : std::as_const(lista))
        if (!cmb.Exists(k.wpis.path)) BazyListaDodaj(cmb, k.text, k.wpis);
    if (otwarta >= 0) cmb.SetValue(lista[otwarta].wpis.path);
    core::StatusText(QString());
    return otwarta >= 0;
}

int BazyListaUzupelnij(BazySelektor& cmb) {
    if (!state().BazyWczytane) return 0;
    int dodane = 0;
    try {
        QStringList klucze;
        if (!core::RegKeyEnum(BazyDanychKlucz(), klucze)) return 0;
        for (const QString& klucz : std::as_const(klucze)) {
            const QString key = keyOf(klucz);
            const QString path = core::RegStringRead(key, QStringLiteral("Folder"), QString());
            if (core::RegStringRead(key, QStringLiteral("Aktywna"), QString()) != QLatin1String("1") ||
                !fileExists(path) || cmb.Exists(path) || state().BazyOdrzucone.contains(path))
                continue;
            BazyListaDodaj(cmb, klucz, czekajaca(NazwaWyswietlana(path), path));
            ++dodane;
        }
    } catch (...) {
        // The list stays as it was; the next look finds what this one missed.
    }
    return dodane;
}

void BazyListaDodaj(BazySelektor& cmb, const QString& text, const BazaWpis& wpis) {
    cmb.AddEntry(wpis.path, text);
    state().BazyLista.append(wpis);
}

void BazyComboFill(BazySelektor& cmb) {
    cmb.Clear();
    for (const BazaWpis& w : std::as_const(state().BazyLista)) cmb.AddEntry(w.path, w.name);
}

BazaWpis* BiezacaBaza() {
    const mainwindow::Frame* f = mainwindow::frame();
    const int index = f ? f->bazaListIndex() : -1;
    QList<BazaWpis>& lista = state().BazyLista;
    return index >= 0 && index < lista.size() ? &lista[index] : nullptr;
}

}  // namespace databases
