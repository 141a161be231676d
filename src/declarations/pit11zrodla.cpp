/*
 * Warns when workers on a PIT-11 printout have "PIT-4" bills for the report year whose income
 * source matches no row on the template's form. OstrzezZrodlaBezWiersza finds the template object
 * and the year, collects the row numbers of both of the form's pages, and scans the year's bills
 * grouped by worker and source. It keeps only the printout's workers and their unmatched sources,
 * then builds one message and shows it in a warning box. Nothing is shown when the object, year,
 * open database or any unmatched worker is missing.
 */
#include "declarations/pit11zrodla.h"

#include "core/wyliczenie.h"
#include "declarations/pit11.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QSet>

#include <memory>

namespace declarations {

namespace {

// The sources of every worker's "PIT-4" bills stored with the year, in every register, with the
// worker's name.
const QString kZrodlaRoku = QStringLiteral(
    "SELECT umumo.Indbio, swbio.Nazwisko, swbio.Imie, umrch.Indgum FROM umrch CROSS JOIN umumo CROSS JOIN swbio "
    "WHERE umrch.Rok = ? And umumo.Indrum = umrch.Indrum And umumo.Numer = umrch.Numumo "
    "And swbio.Indbio = umumo.Indbio And umrch.PIT = 'PIT-4' "
    "GROUP BY umumo.Indbio, swbio.Nazwisko, swbio.Imie, umrch.Indgum "
    "ORDER BY swbio.Nazwisko, swbio.Imie, umumo.Indbio, umrch.Indgum");

// A long list would fill the screen: the rest are counted.
constexpr int kNajwiecej = 20;

// The rows the form of the object has: every row its page events write.
QSet<int> Wiersze(const pit11::Obiekt& o) {
    QSet<int> t;
    // Page 1 adds rows only from 2013; before that strona1 is null and is skipped.
    for (const pit11::Czlon* c : {o.strona1, o.strona2})
        if (c)
            for (const pit11::Wiersz& w : c->wiersze) t.insert(w.numer);
    return t;
}

bool MaWiersz(const QSet<int>& wiersze, const dao::Value& zrodlo) {
    // A bill with no source matches no row, so it is reported and shown as "(brak)".
    if (dao::IsNull(zrodlo)) return false;
    bool ok = false;
    // Text " 81" reads as 81, while text that is not a whole number counts as having no row.
    const int numer = zrodlo.toString().trimmed().toInt(&ok);
    return ok && wiersze.contains(numer);
}

QList<ZrodlaPracownika> ZrodlaBezWiersza(const QSet<int>& wiersze, int rok, const QSet<int>& pracownicy) {
    QList<ZrodlaPracownika> t;
    const auto& db = session::state().BazaDanych;
    if (!db || !db->IsOpen() || pracownicy.isEmpty()) return t;
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = db->OpenRecordset(kZrodlaRoku, dao::RecordsetType::ForwardOnly, {rok});
        int ostatni = 0;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int indbio = rs->Get(0).toInt();
            const dao::Value zrodlo = rs->Get(3);
            if (!pracownicy.contains(indbio) || MaWiersz(wiersze, zrodlo)) continue;
            // The query orders rows by surname, first name and Indbio, so each worker's unmatched
            // sources arrive together and collect into one entry. The isEmpty test covers the
            // first row, where ostatni is still 0.
            if (t.isEmpty() || ostatni != indbio)
                t.append({rs->Get(1).toString().trimmed(), rs->Get(2).toString().trimmed(), {}});
            ostatni = indbio;
            t.last().zrodla.append(dao::IsNull(zrodlo) ? QString() : zrodlo.toString().trimmed());
        }
    } catch (...) {
        // The recordset is closed before the failure goes on to the caller.
        dao::CloseQuietly(rs);
        throw;
    }
    dao::CloseQuietly(rs);
    return t;
}

}  // namespace

QString KomunikatZrodelBezWiersza(int rok, const QList<ZrodlaPracownika>& pracownicy) {
    if (pracownicy.isEmpty()) return QString();
    QStringList linie;
    // Only the first kNajwiecej (20) workers get a line; the full count is passed so the rest can
    // be counted.
    for (int i = 0; i < pracownicy.size() && i < kNajwiecej; ++i) {
        const ZrodlaPracownika& p = pracownicy[i];
        QStringList zrodla;
        for (const QString& z : p.zrodla) zrodla << (z.isEmpty() ? QStringLiteral("(brak)") : z);
        // Sources "81" and "" give "– źródła 81, (brak)". Trimming drops the space when a name is
        // empty.
        linie << (p.nazwisko + u' ' + p.imie).trimmed() +
                     (zrodla.size() == 1 ? QStringLiteral(" – źródło ") : QStringLiteral(" – źródła ")) +
                     zrodla.join(QStringLiteral(", "));
    }
    // After "rachunków tych pracowników:" the rest are counted in the genitive.
    return kZrodlaBezWiersza.arg(rok).arg(
        core::Wymienione(linie, pracownicy.size(), core::kInnychPracownikow, QStringLiteral("\n")));
}

void OstrzezZrodlaBezWiersza(report::Report& rap, const QString& name) {
    // The loaded template's name comes first, and `name` is used only when it matches no object.
    const pit11::Obiekt* obiekt = pit11::ObiektPit11(rap.TemplateName());
    if (!obiekt) obiekt = pit11::ObiektPit11(name);
    const auto rok = RokRaportu();
    if (!obiekt || !rok) return;
    const QList<int> pracownicy = PracownicyWydruku(rap);
    const QString tekst = KomunikatZrodelBezWiersza(
        *rok, ZrodlaBezWiersza(Wiersze(*obiekt), *rok, QSet<int>(pracownicy.begin(), pracownicy.end())));
    if (!tekst.isEmpty()) ui::MsgBox(tekst, ui::Buttons::Ok, ui::Icon::Warning);
}

}  // namespace declarations
