/*
 * Reads single values and address lines from the open database for the printouts. Each public
 * lookup hands its SQL and bound keys to ZPierwszegoWiersza, whose lambda fills a local result
 * from the first row only; the caller then returns that local, so no database or no row gives the
 * empty text, false or 0. The tax-office lines share LiniaUrzedu and AdresUrzedu, which read
 * columns by position, so each query feeding them must select name, postcode, town, street and
 * house number in that order.
 */
#include "declarations/lookups.h"

#include "core/fieldops.h"
#include "core/step.h"
#include "session/session.h"

#include <exception>
#include <functional>

namespace declarations {

namespace {

// Opens `sql` with `params` as a read-only snapshot, hands the first row to `read` and closes the
// recordset whatever happens. No database, no row or any failure leaves `result` as it was, but a
// busy file met in a printout's reading step: that stops the printout (told by it), for a form must
// not print as empty what it could not read.
void ZPierwszegoWiersza(const QString& sql, const dao::Params& params,
                        const std::function<void(const dao::Recordset&)>& read) {
    const auto& db = session::state().BazaDanych;
    // Without an open database nothing is queried and the caller keeps its default.
    if (!db || !db->IsOpen()) return;
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = db->OpenRecordset(sql, dao::RecordsetType::Snapshot, params);
        // Rows after the first are never read.
        if (!rs->IsEOF()) read(*rs);
    } catch (const std::exception& e) {
        if (core::FileBusyInStep(e)) {
            // The throw skips the close at the end, so the recordset is closed here first.
            dao::CloseQuietly(rs);
            throw;
        }
    }
    // Reached after success and after every swallowed failure alike.
    dao::CloseQuietly(rs);
}

// "postcode town, street house" of columns 1 to 4, trimmed.
QString AdresUrzedu(const dao::Recordset& rs) {
    return (core::RstToText(rs, 1) + u' ' + core::RstToText(rs, 2) + QStringLiteral(", ") + core::RstToText(rs, 3) +
            u' ' + core::RstToText(rs, 4))
        .trimmed();
}

// The tax-office line of the first five columns (name, postcode, town, street, house number).
QString LiniaUrzedu(const dao::Recordset& rs) {
    const QString nazwa = core::RstToText(rs, 0);
    const QString reszta = AdresUrzedu(rs);
    // With all four address columns empty the joined text is " ,  ", which trims to a lone ",", so
    // such an office prints its name alone.
    if (!reszta.isEmpty() && reszta != QStringLiteral(",")) return nazwa + QStringLiteral(", ") + reszta;
    return nazwa;
}

QString Linia(const QString& sql, const dao::Params& params) {
    QString wynik;
    ZPierwszegoWiersza(sql, params, [&](const dao::Recordset& rs) { wynik = LiniaUrzedu(rs); });
    return wynik;
}

}  // namespace

QString UrzadNazwa(const dao::Value& indbio) {
    // A Null key returns before the database is touched.
    if (dao::IsNull(indbio)) return {};
    QString wynik;
    ZPierwszegoWiersza(QStringLiteral("SELECT swusk.Nazwa FROM swusk, swbio WHERE swusk.Indusk = swbio.Indusk "
                                      "And swbio.Indbio = ?"),
                       {indbio}, [&](const dao::Recordset& rs) { wynik = core::RstToText(rs, 0); });
    return wynik;
}

QString DokumentRodzaj(const dao::Value& indbio) {
    if (dao::IsNull(indbio)) return {};
    QString wynik;
    ZPierwszegoWiersza(QStringLiteral("SELECT DokRodzaj FROM swbio WHERE swbio.Indbio = ?"), {indbio},
                       [&](const dao::Recordset& rs) {
                           // A Null or non-numeric DokRodzaj, or any code but 1 and 2 (for example
                           // 3), leaves the empty text.
                           const dao::Value v = rs.Get(0);
                           if (dao::IsNull(v)) return;
                           bool ok = false;
                           const int rodzaj = v.toInt(&ok);
                           if (!ok) return;
                           if (rodzaj == 1) wynik = QStringLiteral("Dowód osobisty");
                           else if (rodzaj == 2) wynik = QStringLiteral("Paszport");
                       });
    return wynik;
}

QString FirmaAdres() {
    QString wynik;
    ZPierwszegoWiersza(QStringLiteral("SELECT Nazwa, Kod, Miejscowosc, Ulica, Nrdomu, Nrlokalu FROM dbfir"), {},
                       [&](const dao::Recordset& rs) {
                           // Written as the tax-office line beside it: the name and the address parts
                           // apart by commas, the flat after the house number.
                           wynik = LiniaUrzedu(rs);
                           // House number is the last part of LiniaUrzedu's line, so "/flat" lands
                           // right after it, as in "street 5/2".
                           const QString lokal = rs.Get(5).toString();
                           if (!lokal.isEmpty()) wynik += u'/' + lokal;
                       });
    return wynik;
}

bool FirmaJest() {
    bool jest = false;
    // Any row of dbfir counts; the value of Nazwa is not looked at.
    ZPierwszegoWiersza(QStringLiteral("SELECT Nazwa FROM dbfir"), {}, [&](const dao::Recordset&) { jest = true; });
    return jest;
}

QString UrzadPracownika(int indbio) {
    return Linia(QStringLiteral("SELECT swusk.nazwa, swusk.kod, swusk.Miejscowosc, swusk.ulica, swusk.nrdomu "
                                "FROM swusk, swbio WHERE swusk.Indusk = swbio.Indusk And swbio.Indbio = ?"),
                 {indbio});
}

QString UrzadFirmy() {
    // No key is bound: the office is the one joined to dbfir's first row.
    return Linia(QStringLiteral("SELECT swusk.nazwa, swusk.kod, swusk.Miejscowosc, swusk.ulica, swusk.nrdomu "
                                "FROM swusk, dbfir WHERE swusk.Indusk = dbfir.Indusk"),
                 {});
}

// The bill is matched by its register key and number, and reaches its contract through the
// register and umrch.numumo equal to umumo.numer.
QString UrzadRachunku(int indrum, const QString& numer) {
    return Linia(QStringLiteral("SELECT swusk.nazwa, swusk.kod, swusk.Miejscowosc, swusk.ulica, swusk.nrdomu "
                                "FROM swusk, swbio, umumo, umrch WHERE swusk.Indusk = swbio.Indusk "
                                "AND swbio.Indbio = umumo.Indbio And umumo.Indrum = umrch.Indrum "
                                "And umumo.numer = umrch.numumo And umrch.Indrum = ? And umrch.numer = ?"),
                 {indrum, numer});
}

QString UrzadKoperta(int indbio) {
    QString wynik;
    ZPierwszegoWiersza(QStringLiteral("SELECT swusk.nazwa, swusk.kod, swusk.Miejscowosc, swusk.Ulica, swusk.NrDomu, "
                                      "swusk.NrLokalu FROM swusk, swbio WHERE swusk.Indusk = swbio.Indusk "
                                      "And swbio.Indbio = ?"),
                       {indbio}, [&](const dao::Recordset& rs) {
                           const QString crlf = QStringLiteral("\r\n");
                           // Street and house number first, then "/flat" only when the flat is not
                           // empty.
                           QString ulica = core::RstToText(rs, 3) + u' ' + core::RstToText(rs, 4);
                           const QString lokal = core::RstToText(rs, 5);
                           if (!lokal.isEmpty()) ulica += u'/' + lokal;
                           // The postcode and town come last, on the third line, after the street
                           // line.
                           wynik = core::RstToText(rs, 0) + crlf + ulica + crlf + core::RstToText(rs, 1) + u' ' +
                                   core::RstToText(rs, 2);
                       });
    return wynik;
}

QString UrzadAdres(int indusk, QString& adres) {
    // Cleared first, so an early return or a failed read also leaves `adres` empty.
    adres.clear();
    // Keys of 0 or less run no query.
    if (indusk <= 0) return {};
    QString nazwa;
    ZPierwszegoWiersza(QStringLiteral("SELECT swusk.nazwa, swusk.kod, swusk.Miejscowosc, swusk.ulica, swusk.nrdomu "
                                      "FROM swusk WHERE swusk.Indusk = ?"),
                       {indusk}, [&](const dao::Recordset& rs) {
                           nazwa = core::RstToText(rs, 0);
                           // The same five-column order as LiniaUrzedu, but the name and the
                           // address are returned apart.
                           adres = AdresUrzedu(rs);
                       });
    return nazwa;
}

int PodatnicyMiesiaca(int miesiac, int rok) {
    int wynik = 0;
    // Each worker counts once however many PIT-4 bills or contracts he has that month.
    ZPierwszegoWiersza(QStringLiteral("SELECT count(DISTINCT umumo.Indbio) FROM umrch, umumo WHERE umrch.Indrum = umumo.Indrum "
                                      "And umrch.Numumo = umumo.Numer And umrch.PIT = 'PIT-4' And umrch.Miesiac = ? "
                                      "And umrch.Rok = ?"),
                       {miesiac, rok}, [&](const dao::Recordset& rs) { wynik = rs.Get(0).toInt(); });
    return wynik;
}

}  // namespace declarations
