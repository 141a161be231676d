/*
 * Maps a table and column pair to the label that the editing form shows for that column, so
 * messages can name a column. The constant table below is turned into a hash on the first lookup
 * and kept for the rest of the run. The hash key is the lowercased "table.column", so lookups
 * ignore case. A pair the table lacks gives an empty string.
 */
#include "core/fieldlabels.h"

#include <QHash>

namespace core {
namespace {

// One table entry. The table and column names are read as Latin-1, while the label is read as
// UTF-8 so that its Polish letters survive.
struct Label {
    const char* table;
    const char* column;
    const char* label;
};

// Required columns and the texts their forms may leave empty, then columns named by other messages.
constexpr Label kLabels[] = {
    {"swbio", "Indgzb", "Grupa"},
    {"swbio", "Nazwisko", "Nazwisko"},
    {"swbio", "Imie", "Imię"},
    {"swbio", "NIP", "NIP"},
    {"swbio", "PESEL", "PESEL"},
    {"swbio", "Dataur", "Data urodzenia"},
    {"swbio", "Indusk", "Urząd skarbowy"},
    {"swbio", "Miejscowosc", "Miejscowość"},
    {"dboso", "Indoso", "Symbol"},
    {"dboso", "Nazwisko", "Nazwisko"},
    {"dboso", "Imie", "Imię"},
    {"dboko", "miesiac", "Miesiąc"},
    {"dboko", "rok", "Rok"},
    {"dboko", "nazwa", "Nazwa okresu (miesiąca)"},
    {"swgzb", "nazwa", "Nazwa grupy"},
    {"swusk", "nazwa", "Nazwa urzędu skarbowego"},
    {"swfpl", "nazwa", "Nazwa formy płatności"},
    {"swdni", "Inddni", "Dni płatności"},
    {"swdni", "nazwa", "Nazwa terminu płatności"},
    {"swgum", "Indgum", "Numer wg PIT"},
    {"swgum", "nazwa", "Nazwa źródła przychodu - wg PIT-11"},
    {"swwks", "Indwks", "Symbol"},
    {"swwks", "nazwa", "Nazwa"},
    {"swrum", "nazwa", "Nazwa nowego rejestru"},
    {"umumo", "Indrum", "Rejestr"},
    {"umumo", "Indumo", "Dokument"},
    {"umumo", "Numer", "Numer"},
    {"umumo", "Data", "Data umowy"},
    {"umumo", "miesiac", "Data umowy"},
    {"umumo", "rok", "Data umowy"},
    {"umumo", "Indbio", "Pracownik (zleceniobiorca, wykonawca)"},
    {"umumo", "WartBrutto", "Kwota umowy"},
    {"umumo", "Edycja", "Szablon"},
    {"umumo", "wskzam", "Zamknięty"},
    {"umrch", "Indrum", "Rejestr"},
    {"umrch", "Inddok", "Umowa"},
    {"umrch", "numumo", "Umowa"},
    {"umrch", "numer", "Numer"},
    {"umrch", "Data", "Data rachunku"},
    {"umrch", "Datawyk", "Wykonano dnia"},
    {"umrch", "Terplat", "Termin płatności"},
    {"umrch", "miesiac", "Data rachunku"},
    {"umrch", "Rok", "Data rachunku"},
    {"umrch", "WartBrutto", "Kwota rachunku"},
    {"umrch", "PIT", "Deklaracja miesięczna PIT"},
    {"umrch", "Indfpl", "Sposób zapłaty"},
    {"umrch", "UbZdPraLicz", "Ubezpieczenie zdrowotne - pracownik"},
    {"umrch", "UbSpoPraLicz", "Ubezpieczenia społeczne - pracownik"},
    {"umrch", "UbSpoFirLicz", "Ubezpieczenie społeczne - pracodawca"},
    {"umrch", "wskzam", "Zamknięty"},
    // The rates of a contract definition, which a bill takes from it.
    {"swumo", "PodKoszProc", "Koszty"},
    {"swumo", "PodStawProc", "Stawka"},
    {"swumo", "UbZdPraProc", "Ubezpieczenie zdrowotne - stopa procentowa"},
    {"swumo", "PodZdroProc", "Ubezpieczenie zdrowotne - odliczone od podatku"},
    {"swumo", "UbEmPraProc", "Ubezpieczenie emerytalne (zleceniobiorca)"},
    {"swumo", "UbRePraProc", "Ubezpieczenie rentowe (zleceniobiorca)"},
    {"swumo", "UbChPraProc", "Ubezpieczenie chorobowe (zleceniobiorca)"},
    {"swumo", "UbEmFirProc", "Ubezpieczenie emerytalne (zleceniodawca)"},
    {"swumo", "UbReFirProc", "Ubezpieczenie rentowe (zleceniodawca)"},
    {"swumo", "UbWyFirProc", "Ubezpieczenie wypadkowe"},
    {"swumo", "UbFPFirProc", "F.P."},
    {"swumo", "UbFGFirProc", "F.G.Ś.P."},
    // The switches that say which of them a bill computes, as the definition window labels them.
    {"swumo", "UbZdPraLicz", "Ubezpieczenie zdrowotne"},
    {"swumo", "UbSpoPraLicz", "Płatne przez pracownika (zleceniobiorce)"},
    {"swumo", "UbSpoFirLicz", "Płatne przez pracodawcę (zleceniodawce)"},
    // The bill printout's choices, as the definition window labels them.
    {"swumo", "RachStandard", "Standardowy"},
    {"swumo", "RachDrukPot", "Potwierdzenie wykonania pracy"},
    {"swumo", "RachDrukRach", "Rachunek"},
    {"swumo", "RachDrukWyp", "Potwierdzenie wypłaty gotówki"},
    {"swumo", "RachDrukOsw", "Oświadczenie dla celów podatkowych"},
    {"swumo", "RachDrukStr", "Drukuj rachunek od nowej strony"},
};

// Lowercases after joining, so ("UMUMO", "Data") and ("umumo", "DATA") both give "umumo.data".
// Because of the dot, a table name and a column name cannot run together into another pair's key.
QString key(const QString& table, const QString& column) { return (table + QLatin1Char('.') + column).toLower(); }

}  // namespace

QString FieldLabel(const QString& table, const QString& column) {
    // A function-local static, so the hash is built once, on the first call. C++ also makes that
    // first initialisation run only once when threads race for it.
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> h;
        // If a table and column pair appeared twice, QHash::insert would replace the earlier
        // label, so the later entry would win.
        for (const Label& l : kLabels)
            h.insert(key(QString::fromLatin1(l.table), QString::fromLatin1(l.column)), QString::fromUtf8(l.label));
        return h;
    }();
    // QHash::value returns a default-constructed QString for a missing key; callers rely on that
    // emptiness to fall back to other names.
    return labels.value(key(table, column));
}

}  // namespace core
