/*
 * Writes registers to swrum and the closed marks to umumo and umrch. RejestrZapisz re-reads the
 * row, edits it and runs RstCheckText under a TransactionGuard, and commits only when nothing
 * refused. RejestrUsun and MiesiacZamknij open their own transactions and ask
 * session::MozeZmienicDokumenty inside them; on an exception they roll back through wycofaj and
 * rethrow. The anonymous helpers share the recordset handling: ustaw fills a row for both add and
 * edit, zapisz chooses between Update and CancelUpdate, and zamknij closes a recordset left in
 * edit mode before an exception leaves.
 */
#include "definitions/rejestry.h"

#include "core/fieldops.h"
#include "definitions/numeracja.h"
#include "platform/ui/ui.h"
#include "session/rejestry.h"

namespace definitions {

namespace {

// Rolls back what is still open after a failure; a failing rollback leaves the first error to report.
void wycofaj(dao::Database& db) {
    // Rolls back only while a transaction is still open, so a throw from BeginTrans itself rolls
    // nothing back. Its own errors are swallowed so the caller's rethrow carries the original
    // exception.
    try {
        if (db.TransactionLevel() > 0) db.Rollback();
    } catch (...) {
    }
}

void zamknij(const std::unique_ptr<dao::Recordset>& rs) {
    try {
        // A null pointer means OpenRecordset threw before the assignment, so there is nothing to
        // close.
        if (!rs || !rs->IsOpen()) return;
        // A pending AddNew or Edit is cancelled first, so Close never runs on an unfinished row.
        if (rs->GetEditMode() != dao::Recordset::EditMode::None) rs->CancelUpdate();
        rs->Close();
    } catch (...) {
    }
}

void ustaw(dao::Recordset& rs, const RejestrDane& d) {
    rs.Set(QStringLiteral("nazwa"), d.nazwa);
    rs.Set(QStringLiteral("Dokumenty"), d.dokumenty);
    rs.Set(QStringLiteral("UmoRep"), d.umoRep);
    // An empty optional leaves the column alone: the stored value on Edit, the table's default on
    // AddNew.
    if (d.numAuto) rs.Set(QStringLiteral("NumAuto"), *d.numAuto);
    if (d.numEdycja) rs.Set(QStringLiteral("NumEdycja"), *d.numEdycja);
    // Unlike the three switches, the template is written in every case.
    rs.Set(QStringLiteral("NumSzablon"), d.szablon);
    if (d.numMiesieczna) rs.Set(QStringLiteral("NumMiesieczna"), *d.numMiesieczna);
    // The four start values are written only when zPoczatkowymi is set.
    if (!d.zPoczatkowymi) return;
    rs.Set(QStringLiteral("StartDok"), d.startDok);
    rs.Set(QStringLiteral("Startfpl"), d.startfpl);
    rs.Set(QStringLiteral("StartDni"), d.startDni);
    rs.Set(QStringLiteral("Startter"), d.startter);
}

// Writes the pending row when RstCheck passes it; cancels it otherwise.
bool zapisz(dao::Database& db, dao::Recordset& rs) {
    // RstCheck rules on the "SWRUM" row. A refused row is cancelled so the recordset leaves edit
    // mode before the caller closes it.
    if (!core::RstCheck(db, rs, QStringLiteral("SWRUM"))) {
        rs.CancelUpdate();
        return false;
    }
    rs.Update();
    return true;
}

}  // namespace

QString RejestrIstniejeTekst(const QString& nazwa) {
    return QStringLiteral("Rejestr o nazwie: ") + nazwa +
           QStringLiteral(" istnieje w bazie. Zmień nazwę rejestru i spróbuj ponownie.");
}

bool RejestrNazwaZajeta(dao::Database& db, const QString& nazwa, std::optional<qint32> pomin) {
    // With pomin the register's own row is excluded, so saving a register under its unchanged name
    // is no clash. Without it the filter is Indrum <> -1.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT Indrum FROM swrum WHERE nazwa = ? AND Indrum <> ?"),
                               dao::RecordsetType::ForwardOnly, {nazwa, pomin.value_or(-1)});
    const bool zajeta = !rs->IsEOF();
    rs->Close();
    return zajeta;
}

QString RejestrBlad(dao::Database& db, const RejestrDane& d, std::optional<qint32> id, bool sprawdzSzablon) {
    if (sprawdzSzablon) {
        // A template error takes precedence: only the first message found is returned.
        if (QString blad = SzablonBlad(d.szablon); !blad.isEmpty()) return blad;
    }
    if (RejestrNazwaZajeta(db, d.nazwa, id)) return RejestrIstniejeTekst(d.nazwa);
    return QString();
}

QString RejestrZmieniony(const QString& nazwa) {
    return core::ZmienionyPrzezInnego(QStringLiteral("Rejestr o nazwie: ") + nazwa);
}

std::optional<core::WierszBazy> RejestrOdczyt(dao::Database& db, qint32 id) {
    return core::WierszOdczyt(db, QStringLiteral("SELECT * FROM swrum WHERE Indrum = ?"), {id});
}

std::optional<core::WierszBazy> RejestrZapisz(dao::Database& db, qint32 id, const RejestrDane& d,
                                              const std::optional<core::WierszBazy>& wczytany) {
    // The write shows nothing: a refusal is told after the rollback.
    QString odmowa;
    std::optional<core::WierszBazy> zapisany;
    {
        dao::TransactionGuard transakcja(db);
        // The register changed is the one the window read, under the write's own lock.
        const std::optional<core::WierszBazy> teraz = RejestrOdczyt(db, id);
        if (!teraz)
            odmowa = kRejestrUsuniety;
        else if (wczytany && *teraz != *wczytany)
            odmowa = RejestrZmieniony(wczytany->value(QStringLiteral("nazwa")).toString());
        if (odmowa.isEmpty()) {
            std::unique_ptr<dao::Recordset> rs;
            try {
                rs = db.OpenRecordset(QStringLiteral("SELECT * FROM swrum WHERE Indrum = ?"),
                                      dao::RecordsetType::Dynaset, {id});
                rs->Edit();
                ustaw(*rs, d);
                // A non-empty message cancels the edit, and the commit below is then skipped.
                odmowa = core::RstCheckText(db, *rs, QStringLiteral("SWRUM"));
                if (!odmowa.isEmpty())
                    rs->CancelUpdate();
                else
                    rs->Update();
                rs->Close();
            } catch (...) {
                // The recordset is closed before the exception leaves the guard's scope without
                // Commit.
                zamknij(rs);
                throw;
            }
        }
        if (odmowa.isEmpty()) {
            // The row is re-read before commit, so the caller gets the stored values to compare
            // against on its next save.
            zapisany = RejestrOdczyt(db, id);
            transakcja.Commit();
        }
    }
    // The message is shown only after the guard's scope has ended, so no transaction stays open
    // while the box waits.
    if (!odmowa.isEmpty()) ui::MsgBox(odmowa, ui::Buttons::Ok, ui::Icon::Information);
    return zapisany;
}

std::optional<qint32> RejestrDodaj(dao::Database& db, const RejestrDane& d) {
    std::unique_ptr<dao::Recordset> rs;
    try {
        // The query gives an editable swrum recordset used only for AddNew.
        rs = db.OpenRecordset(QStringLiteral("SELECT * FROM swrum WHERE Indrum = ?"), dao::RecordsetType::Dynaset, {-1});
        rs->AddNew();
        ustaw(*rs, d);
        if (!zapisz(db, *rs)) {
            rs->Close();
            return std::nullopt;
        }
        rs->Close();
        // The new id is the connection's last insert id, narrowed to qint32 and read after Close.
        return qint32(db.LastInsertId());
    } catch (...) {
        zamknij(rs);
        throw;
    }
}

bool RejestrUsun(dao::Database& db, qint32 id) {
    try {
        db.BeginTrans();
        // Another user may have saved into the register since the user was asked.
        if (!session::MozeZmienicDokumenty(db, id)) {
            db.Rollback();
            return false;
        }
        // The rows of umrch and umumo for the register go first, and its swrum row last.
        for (const char* tabela : {"umrch", "umumo", "swrum"})
            db.Execute(QStringLiteral("DELETE FROM %1 WHERE Indrum = ?").arg(QLatin1String(tabela)), {id});
        db.CommitTrans();
        return true;
    } catch (...) {
        wycofaj(db);
        throw;
    }
}

QList<OkresZamkniecia> OkresyZamkniecia(dao::Database& db, bool zamkniete) {
    const QString sql =
        QStringLiteral("SELECT umumo.miesiac AS m, umumo.rok AS r, dboko.nazwa AS n, COUNT(*) AS ile FROM dboko, umumo "
                       "WHERE dboko.rok = umumo.rok AND dboko.miesiac = umumo.miesiac AND umumo.wskzam %1 0 "
                       "GROUP BY dboko.nazwa, umumo.miesiac, umumo.rok ORDER BY umumo.rok %2, umumo.miesiac %2")
            .arg(zamkniete ? QStringLiteral("<>") : QStringLiteral("="),
                 zamkniete ? QStringLiteral("DESC") : QString());
    QList<OkresZamkniecia> out;
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        OkresZamkniecia o;
        o.miesiac = rs->Get(QStringLiteral("m")).toInt();
        o.rok = rs->Get(QStringLiteral("r")).toInt();
        // The month is not zero-padded: month 3 gives "3.<year>", and the text becomes "3.<year> -
        // <name> [<count>]".
        o.wartosc = QStringLiteral("%1.%2").arg(o.miesiac).arg(o.rok);
        o.tekst = QStringLiteral("%1 - %2 [%3]").arg(o.wartosc, rs->Get(QStringLiteral("n")).toString(),
                                                     rs->Get(QStringLiteral("ile")).toString());
        out.append(o);
    }
    rs->Close();
    return out;
}

bool MiesiacZamknij(dao::Database& db, int miesiac, int rok, bool zamknij) {
    try {
        db.BeginTrans();
        // Asked with the period and 0 in place of a register id, inside the transaction like
        // RejestrUsun.
        if (!session::MozeZmienicDokumenty(db, 0, miesiac, rok)) {
            db.Rollback();
            return false;
        }
        for (const char* tabela : {"umumo", "umrch"})
            db.Execute(QStringLiteral("UPDATE %1 SET wskzam = ? WHERE Rok = ? AND Miesiac = ?").arg(QLatin1String(tabela)),
                       {zamknij, rok, miesiac});
        db.CommitTrans();
        return true;
    } catch (...) {
        wycofaj(db);
        throw;
    }
}

}  // namespace definitions
