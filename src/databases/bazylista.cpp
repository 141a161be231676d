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
#include <QFileInfo>

namespace databases {

namespace {

QString keyOf(const QString& name) { return BazyDanychKlucz() + QLatin1Char('\\') + name; }

bool fileExists(const QString& path) {
    const QFileInfo f(path);
    return !path.isEmpty() && f.exists() && f.isFile();
}

// Lists a database that passed the check and makes it the current entry.
void append(BazySelektor& cmb, const QString& text, const BazaWpis& wpis) {
    BazyListaDodaj(cmb, text, wpis);
    cmb.SetValue(wpis.path);
}

// A registration whose file is missing: its replica copy when one may be opened; true when listed.
bool tryReplica(BazySelektor& cmb, const QString& key, const QString& klucz, const QString& path) {
    const QString otworz = core::RegStringRead(key, QStringLiteral("Replika otworz"), QString());
    const QString folder = core::RegStringRead(key, QStringLiteral("Replika folder"), QString());
    QString dir, plik;
    core::PathSplit(path, dir, plik);
    const QString replika = folder + QDir::separator() + QStringLiteral("Replika ") + plik;
    if (!fileExists(replika) || otworz != QLatin1String("1")) return false;

    core::StatusText(QStringLiteral("Sprawdzanie repliki bazy %1...").arg(plik));
    QString password, userId;
    bool readOnly = false;
    if (!BaseCheck(replika, password, readOnly, userId, true, false, true)) return false;
    if (!cmb.Exists(replika)) {
        append(cmb, QStringLiteral("Replika ") + klucz,
               {.name = QStringLiteral("Replika ") + NazwaWyswietlana(path), .path = replika, .password = password,
                .readOnly = readOnly, .userId = userId, .replica = true});
    }
    return true;
}

}  // namespace

QString BazyDanychKlucz() { return core::kFamilyRoot + QLatin1Char('\\') + core::kKeyBazyDanych; }

bool BazyListaOdczyt(BazySelektor& cmb) {
    bool result = false;
    core::StatusText(QStringLiteral("Odczyt danych z podręcznej listy baz..."));
    BusyPointer busy;
    const QStringList klucze = state().BazyKlucze;
    for (const QString& klucz : klucze) {
        try {
            const QString key = keyOf(klucz);
            const QString path = core::RegStringRead(key, QStringLiteral("Folder"), QString());
            const QString aktywna = core::RegStringRead(key, QStringLiteral("Aktywna"), QString());
            if (aktywna != QLatin1String("1")) continue;

            if (fileExists(path)) {
                QString dir, plik;
                core::PathSplit(path, dir, plik);
                core::StatusText(QStringLiteral("Sprawdzanie bazy %1...").arg(plik));
                QString password, userId;
                bool readOnly = false;
                busy.Restore();
                const bool passed = BaseCheck(path, password, readOnly, userId, true, false, true);
                busy.Again();
                if (!passed) continue;
                if (!cmb.Exists(path))
                    append(cmb, klucz,
                           {.name = NazwaWyswietlana(path), .path = path, .password = password, .readOnly = readOnly,
                            .userId = userId});
                result = true;
                host().BaseDefrag(path, password, false);
                host().BaseArchiw(path, password, false);
                continue;
            }

            if (core::RegStringRead(key, QStringLiteral("Replika"), QString()) == QLatin1String("1")) {
                busy.Restore();
                if (tryReplica(cmb, key, klucz, path)) result = true;
                busy.Again();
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
            // A failing registration is skipped; the check reports its own failures.
        }
    }

    try {
        const QString baza = core::RegParProgRead(QStringLiteral("Baza"), QString());
        if (!baza.isEmpty()) {
            // The entry made current in the loop stays when the setting names none.
            const QString current = cmb.Value();
            cmb.SetText(baza);
            if (cmb.ListIndex() < 0 && !current.isEmpty()) cmb.SetValue(current);
        }
    } catch (...) {
    }
    core::StatusText(QString());
    return result;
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
