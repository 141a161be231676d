/*
 * Reads back the stored version of a contract or bill, compares it with the version a form loaded,
 * answers the closed-month and taken-number checks with one query each, and builds the refusal
 * texts. Every query goes through tabela, which admits only the two document tables before their
 * name enters the SQL text; values travel as parameters. Wersja and WersjaWiersza produce the
 * versions TaSama compares. The checks throw on a failed read and show nothing, so a refusal waits
 * for Pokaz.
 */
#include "definitions/zapisdok.h"

#include "core/zmieniony.h"
#include "platform/dao/readable.h"

namespace definitions {

namespace {

// Only the two document tables: the name goes into the SQL text.
QString tabela(const TabeleNumeracji& t) {
    // Any other name throws the error a missing collection item raises, so no unchecked name
    // reaches the SQL.
    if (t.dokumenty != kUmowy.dokumenty && t.dokumenty != kRachunki.dokumenty)
        throw dao::DaoError(dao::ErrItemNotFound, QStringLiteral("Item not found in this collection: ") + t.dokumenty);
    return t.dokumenty;
}

}  // namespace

WersjaDokumentu WersjaWiersza(const dao::Recordset& rs) {
    WersjaDokumentu w;
    w.jest = true;
    // An unreadable mark counts as closed, as any non-zero one does.
    w.zamkniety = Zamkniety(rs.Get(QStringLiteral("wskzam")));
    w.autor = rs.Get(QStringLiteral("Indoso")).toString().trimmed();
    w.datazap = rs.Get(QStringLiteral("Datazap"));
    QVariantList wiersz;
    // Every column goes into wiersz, so a change in any of them, not only author or save moment,
    // makes TaSama see another version.
    for (int i = 0; i < rs.FieldCount(); ++i) wiersz << dao::GetReadable(rs, i);
    w.wiersz = wiersz;
    return w;
}

WersjaDokumentu Wersja(dao::Database& db, const TabeleNumeracji& t, qint32 indrum, const QString& numer) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE Indrum = ? AND numer = ?").arg(tabela(t)),
                               dao::RecordsetType::ForwardOnly, {indrum, numer});
    WersjaDokumentu w;
    // Only the first matching row is read; with none, the default version has jest false and empty
    // fields.
    if (!rs->IsEOF()) w = WersjaWiersza(*rs);
    rs->Close();
    return w;
}

bool TaSama(const WersjaDokumentu& wczytana, const WersjaDokumentu& teraz) {
    // Null-ness of Datazap must match before the moments are compared, so a version with no save
    // moment never equals one that has one.
    return wczytana.jest == teraz.jest && wczytana.autor == teraz.autor &&
           dao::IsNull(wczytana.datazap) == dao::IsNull(teraz.datazap) &&
           (dao::IsNull(teraz.datazap) || wczytana.datazap.toDateTime() == teraz.datazap.toDateTime()) &&
           wczytana.wiersz == teraz.wiersz;
}

bool Zamkniety(const dao::Value& wskzam) {
    const dao::Odczytana o = dao::CzytajPrzelacznik(wskzam);
    // nieczytelna wins over the read value: a text in wskzam closes the document even though it is
    // no number.
    return o.nieczytelna || o.wartosc.toBool();
}

bool MiesiacZamkniety(dao::Database& db, const TabeleNumeracji& t, qint32 indrum, int miesiac, int rok) {
    // Closed when one document of the month is marked. A mark is below or above 0, so two seeks of
    // the index on (register, year, month, wskzam) answer, however many documents the month holds.
    const QString oznaczony =
        QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE Indrum = ? AND rok = ? AND miesiac = ? AND wskzam %2 0)");
    // Both EXISTS tests sit in one SELECT; the six parameters are register, year and month for
    // each test, in placeholder order, so rok comes before miesiac even though the function takes
    // them the other way round.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT ") + oznaczony.arg(tabela(t), QStringLiteral("<")) +
                                   QStringLiteral(" OR ") + oznaczony.arg(tabela(t), QStringLiteral(">")),
                               dao::RecordsetType::ForwardOnly, {indrum, rok, miesiac, indrum, rok, miesiac});
    // Field 0 holds the OR of both tests, non-zero when either found a marked document of that
    // month.
    const bool zamkniety = rs->Get(0).toInt() != 0;
    rs->Close();
    return zamkniety;
}

bool NumerZajety(dao::Database& db, const TabeleNumeracji& t, qint32 indrum, const QString& numer) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT 1 FROM %1 WHERE Indrum = ? AND numer = ?").arg(tabela(t)),
                               dao::RecordsetType::ForwardOnly, {indrum, numer});
    // Any row at all means the number is taken, whatever document holds it.
    const bool jest = !rs->IsEOF();
    rs->Close();
    return jest;
}

void Pokaz(const Odmowa& o) {
    ui::MsgBox(o.tekst, ui::Buttons::Ok, o.ikona);
}

QString DokumentZmieniony(const QString& numer) {
    return core::ZmienionyPrzezInnego(QStringLiteral("Dokument nr ") + numer);
}

QString DokumentUsuniety(const QString& numer) {
    return QStringLiteral("Dokument nr ") + numer + QStringLiteral(" został w międzyczasie usunięty. Zapis zabroniony.");
}

QString DokumentZamkniety(const QString& numer) {
    return QStringLiteral("Dokument nr ") + numer + QStringLiteral(" należy do zamkniętego miesiąca. Zapis zabroniony.");
}

QString NumerNadanyInnemu(const QString& pokazany, const QString& nadany) {
    // Names both the number the form showed and the one actually given, so the user learns where
    // the document went.
    return QStringLiteral("Numer ") + pokazany +
           QStringLiteral(" został w międzyczasie nadany innemu dokumentowi. Dokument zapisano pod numerem ") + nadany +
           QStringLiteral(".");
}

}  // namespace definitions
