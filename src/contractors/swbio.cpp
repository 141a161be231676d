/*
 * Builds the contractor list and picker queries and their quick filters, reads one contractor row
 * with unreadable stored values turned into Null, and saves or deletes a contractor. The filter
 * helpers each append one condition, its parameter and a description piece to a lists::Filtr, so
 * the order of calls fixes the WHERE text. KarZapiszSwbio reads the row through
 * OdczytajZleceniobiorce three times. It reads it before its questions, again inside the
 * transaction to detect another user's change or deletion, and once more after Update to return
 * the stored row for the next save's check.
 */
#include "contractors/swbio.h"

#include "contractors/state.h"
#include "core/zmieniony.h"
#include "core/errorshow.h"
#include "core/fieldlabels.h"
#include "core/fieldops.h"
#include "core/numery.h"
#include "lists/dictionary.h"
#include "platform/dao/busy.h"
#include "platform/dao/readable.h"
#include "session/session.h"
#include "platform/ui/ui.h"

namespace contractors {

namespace col = schema::swbio;

namespace {

// Jet joined texts with "&", which reads Null as empty; SQLite's "||" would give Null.
const QString kNazwiskoImie = QStringLiteral("(IFNULL(swbio.nazwisko, '') || ' ' || IFNULL(swbio.imie, '')) COLLATE PLCI");
// Adds "/lokal" only when Nrlokalu has characters: "12" and "3" give "12/3". An empty or Null
// Nrlokalu gives "12", since length(NULL) is Null and the CASE falls to ELSE.
const QString kNrdom = QStringLiteral(
    "(IFNULL(swbio.Nrdomu, '') || CASE WHEN length(swbio.Nrlokalu) > 0 THEN '/' || swbio.Nrlokalu ELSE '' END) COLLATE PLCI");
// A join by WHERE: a contractor whose Indgzb matches no group is not listed. The trailing space
// lets filters append "AND ..." directly.
const QString kZrodlo = QStringLiteral(" FROM swbio, swgzb WHERE swbio.Indgzb = swgzb.Indgzb ");

// Turns typed text into a prefix pattern, e.g. "Kow" into "Kow*".
QString wzorzec(const QString& text) { return text + QLatin1Char('*'); }

// Empty text adds nothing. Otherwise it adds a condition, its one parameter and "NIP = <text>; "
// to the description.
void nip(lists::Filtr& w, const SzybkiFiltr& f) {
    if (f.nip.isEmpty()) return;
    w.Gdzie(QStringLiteral("swbio.NIP LIKE ?"), {wzorzec(f.nip)});
    w.opis += QStringLiteral("NIP = ") + f.nip + QStringLiteral("; ");
}

void nazwa(lists::Filtr& w, const SzybkiFiltr& f) {
    if (f.nazwa.isEmpty()) return;
    // Surname and first name are joined without a space, unlike the shown NazwiskoImie. So
    // "KowalskiJ" matches Kowalski Jan, while "Kowalski J" does not.
    w.Gdzie(QStringLiteral("IFNULL(swbio.nazwisko, '') || IFNULL(swbio.imie, '') LIKE ?"), {wzorzec(f.nazwa)});
    w.opis += QStringLiteral("Nazwisko,imię = ") + f.nazwa + QStringLiteral("; ");
}

void miejscowosc(lists::Filtr& w, const SzybkiFiltr& f) {
    if (f.miejscowosc.isEmpty()) return;
    w.Gdzie(QStringLiteral("swbio.Miejscowosc LIKE ?"), {wzorzec(f.miejscowosc)});
    w.opis += QStringLiteral("Miejscowość = ") + f.miejscowosc + QStringLiteral("; ");
}

void grupa(lists::Filtr& w, const SzybkiFiltr& f) {
    // A Null group means every group, so no condition is added; the description shows grupaNazwa,
    // not the key.
    if (dao::IsNull(f.grupa)) return;
    w.Gdzie(QStringLiteral("swbio.indgzb = ?"), {f.grupa});
    w.opis += QStringLiteral("Grupa = ") + f.grupaNazwa + QStringLiteral("; ");
}

}  // namespace

QStringList KarSWBIOPola() {
    // 21 expressions, the count kKarSWBIOPola states; adding or removing one means changing both.
    return {QStringLiteral("swbio.indbio"), QStringLiteral("swbio.Aktywny"), QStringLiteral("swgzb.nazwa"),
            QStringLiteral("swbio.NIP"), QStringLiteral("swbio.PESEL"), kNazwiskoImie + QStringLiteral(" AS NazwiskoImie"),
            QStringLiteral("swbio.Kod"), QStringLiteral("swbio.Miejscowosc"), QStringLiteral("swbio.Ulica"),
            kNrdom + QStringLiteral(" AS Nrdom"), QStringLiteral("swbio.zawod"), QStringLiteral("swbio.Telefon"),
            QStringLiteral("swbio.Faks"), QStringLiteral("swbio.Email"), QStringLiteral("swbio.Dataur"),
            QStringLiteral("swbio.Miejsceur"), QStringLiteral("swbio.Bank"), QStringLiteral("swbio.Rachunek"),
            QStringLiteral("swbio.Uwagi"), QStringLiteral("swbio.Indoso"), QStringLiteral("swbio.Indusk")};
}

QString KarSWBIOZrodlo() { return kZrodlo; }

// The same text as KarSWBIOPola joined with kZrodlo, so the split parts and the whole query stay
// alike.
QString KarSWBIOSql() { return QStringLiteral("SELECT ") + KarSWBIOPola().join(QStringLiteral(", ")) + kZrodlo; }

QString DajSWBIOSql() {
    // 16 columns, the count kDajSWBIOPola states: the list's fields without zawod, Faks, Email,
    // Miejsceur and Indusk.
    return QStringLiteral("SELECT swbio.indbio, swbio.Aktywny, swgzb.nazwa, swbio.NIP, swbio.PESEL, ") + kNazwiskoImie +
           QStringLiteral(" AS NazwiskoImie, swbio.Kod, swbio.Miejscowosc, swbio.Ulica, ") + kNrdom +
           QStringLiteral(" AS Nrdom, swbio.Telefon, swbio.Dataur, swbio.Bank, swbio.Rachunek, swbio.Uwagi, swbio.Indoso") +
           kZrodlo;
}

lists::Filtr FiltrKartoteki(const SzybkiFiltr& f) {
    lists::Filtr w;
    // Conditions and parameters are appended in call order, so this order decides the WHERE text.
    grupa(w, f);
    nip(w, f);
    nazwa(w, f);
    miejscowosc(w, f);
    return w;
}

lists::Filtr FiltrWyboru(const SzybkiFiltr& f) {
    lists::Filtr w;
    nip(w, f);
    nazwa(w, f);
    miejscowosc(w, f);
    grupa(w, f);
    // The conditions stay; only the description is dropped.
    w.opis.clear();
    return w;
}

qint32 KluczZTekstu(const QString& text) {
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit() && n < 10) ++n;
    bool ok = false;
    const qint64 v = t.left(n).toLongLong(&ok);
    // Only 1..2147483647 is a key. " 42abc" gives 42; "-5", "abc" (nothing parsed) and "0" give 0;
    // "9999999999" parses but exceeds the limit, so it also gives 0.
    return ok && v > 0 && v <= 0x7fffffff ? qint32(v) : 0;
}

bool JestZleceniobiorca(dao::Database& db, qint32 indbio) {
    // Selects a constant, not the row, since only whether a row exists matters.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT 1 FROM ") + col::kTable + QStringLiteral(" WHERE ") + col::Indbio +
                                   QStringLiteral(" = ?"),
                               dao::RecordsetType::ForwardOnly, {indbio});
    const bool jest = !rs->IsEOF();
    rs->Close();
    return jest;
}

std::optional<Wiersz> OdczytajZleceniobiorce(dao::Database& db, qint32 indbio, QStringList* nieczytelne,
                                             QHash<QString, QString>* zapisane) {
    // gdzie is kept so that the second query, when one is needed, selects the same row.
    const QString gdzie = QStringLiteral(" FROM ") + col::kTable + QStringLiteral(" WHERE ") + col::Indbio + QStringLiteral(" = ?");
    auto rs = db.OpenRecordset(QStringLiteral("SELECT *") + gdzie, dao::RecordsetType::ForwardOnly, {indbio});
    if (rs->IsEOF()) {
        rs->Close();
        return std::nullopt;
    }
    // A date, switch or number the row cannot take is read again as Null, the rest as stored.
    QStringList kolumny;
    bool pominieta = false;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString kolumna = rs->Field(i).name;
        const dao::DataType typ = rs->Field(i).type;
        std::optional<QString> odmowa;
        bool nieczytelna = false;
        // Values are checked only when nieczytelne is given; without it every value is read as
        // stored and zapisane is never filled.
        if (nieczytelne && typ == dao::DataType::Date) {
            const QString etykieta = core::FieldLabel(col::kTable.Name(), kolumna);
            // The message names the field's label, or the column name when no label is defined.
            odmowa = dao::DataOdmowa(*rs, i, etykieta.isEmpty() ? kolumna : etykieta);
            if (odmowa) *nieczytelne << *odmowa;
            nieczytelna = odmowa.has_value();
        } else if (nieczytelne && (typ == dao::DataType::Boolean || typ == dao::DataType::Byte ||
                                   typ == dao::DataType::Integer || typ == dao::DataType::Long)) {
            // Named by the form (by `zapisane`), as every form names a stored value it cannot show.
            nieczytelna = dao::CzytajPole(rs->Get(i), typ).nieczytelna;
        }
        if (nieczytelna && zapisane) zapisane->insert(kolumna, dao::ZapisanyTekst(rs->Get(i)));
        pominieta = pominieta || nieczytelna;
        // Unreadable columns become "NULL AS <name>", keeping column order and names, e.g.
        // "indbio, NULL AS Dataur, ...".
        kolumny << (nieczytelna ? QStringLiteral("NULL AS ") + kolumna : kolumna);
    }
    // Only when something was unreadable is the row read a second time; otherwise the first
    // recordset is read directly.
    if (pominieta) {
        rs->Close();
        rs = db.OpenRecordset(QStringLiteral("SELECT ") + kolumny.join(QStringLiteral(", ")) + gdzie,
                              dao::RecordsetType::ForwardOnly, {indbio});
    }
    const Wiersz w = col::Read(*rs);
    rs->Close();
    return w;
}

QString SelectBezAutonumeru(dao::Database& db, const QString& table) { return lists::SelectBezAutonumeru(db, table); }

QString ZleceniobiorcaZmieniony(qint32 indbio) {
    // E.g. 17 gives the message for "Pracownik nr 17".
    return core::ZmienionyPrzezInnego(QStringLiteral("Pracownik nr ") + QString::number(indbio));
}

ZapisWynik KarZapiszSwbio(const std::shared_ptr<dao::Database>& db, qint32 indbio, const Wiersz& wiersz,
                          const QString& tag, const std::optional<Wiersz>& wczytany, const QStringList& zachowane) {
    const dao::ReadsBeforeWrite przedZapisem;
    ZapisWynik wynik;
    // Without rights the save is refused before the database is touched.
    if (!SprawdzUprawnienia()) {
        wynik.stan = ZapisWynik::Stan::Odmowa;
        return wynik;
    }
    // Any number 0 or below means a new contractor.
    const bool nowy = indbio <= 0;
    try {
        // A missing database is thrown inside the try, so it is reported like any other failure,
        // with state Blad.
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        // A NIP or PESEL with a wrong check digit is saved when the user says so; one stored as it
        // is was confirmed before and is not asked about again.
        QStringList nieczytelne;  // the form told them as it read the row
        // The stored row is read here only to compare NIP and PESEL; the unreadable-value messages
        // are collected and dropped.
        const std::optional<Wiersz> zapisany = nowy ? std::nullopt : OdczytajZleceniobiorce(*db, indbio, &nieczytelne);
        const struct {
            const char* pole;
            QString numer, poprzedni;
            bool (*poprawny)(const QString&);
        } numery[] = {{"NIP", wiersz.NIP, zapisany ? zapisany->NIP : QString(), core::NipPoprawny},
                      {"PESEL", wiersz.PESEL, zapisany ? zapisany->PESEL : QString(), core::PeselPoprawny}};
        for (const auto& n : numery) {
            // An unchanged number is not asked about: an empty NIP on a new contractor is skipped,
            // while any number typed for a new one is checked.
            if (n.numer == n.poprzedni) continue;
            // NumerPotwierdz returning false refuses the save.
            if (!core::NumerPotwierdz(QString::fromLatin1(n.pole), n.numer, n.poprawny)) {
                wynik.stan = ZapisWynik::Stan::Odmowa;
                return wynik;
            }
        }
        if (nowy) {
            const QString nipText = wiersz.NIP;
            if (!nipText.isEmpty()) {
                // Looks for exact NIP equality; the user may still save a duplicate by answering
                // Yes.
                auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM ") + col::kTable + QStringLiteral(" WHERE ") +
                                                col::NIP + QStringLiteral(" = ?"),
                                            dao::RecordsetType::ForwardOnly, {nipText});
                const bool jest = !rs->IsEOF();
                rs->Close();
                // Any answer but Yes refuses.
                if (jest &&
                    ui::MsgBox(QStringLiteral("Zleceniobiorca o podanym numerze NIP: ") + nipText +
                                   QStringLiteral(" istnieje w bazie danych. Zapisać zleceniobiorcę?"),
                               ui::Buttons::YesNo, ui::Icon::Question, QString(), 2) != ui::Answer::Yes) {
                    wynik.stan = ZapisWynik::Stan::Odmowa;
                    return wynik;
                }
            }
        }

        // The write shows nothing: the record check's refusal is told after the rollback.
        QString odmowa;
        {
            // Both questions come before this point, so no transaction is open while the user
            // answers; changes persist only through Commit below.
            dao::TransactionGuard transakcja(*db);
            // The row corrected is the one the form read, under the write's own lock.
            if (!nowy) {
                QStringList pominiete;  // read as the form reads it, an unreadable date as none
                // The row is reread as the form read it, unreadable values as Null, so the
                // comparison with wczytany does not count those as changes.
                const std::optional<Wiersz> teraz = OdczytajZleceniobiorce(*db, indbio, &pominiete);
                // Without wczytany only deletion is detected; a changed row is then written over.
                if (!teraz)
                    odmowa = kZleceniobiorcaUsuniety;
                else if (wczytany && *teraz != *wczytany)
                    odmowa = ZleceniobiorcaZmieniony(indbio);
            }
            // The recordset is opened even when already refused, so the shared path below closes
            // it; for a new contractor 0 is bound.
            auto rs = db->OpenRecordset(SelectBezAutonumeru(*db, col::kTable) + QStringLiteral(" WHERE ") + col::Indbio +
                                            QStringLiteral(" = ?"),
                                        dao::RecordsetType::Dynaset, {nowy ? 0 : indbio});
            if (odmowa.isEmpty()) {
                if (nowy)
                    rs->AddNew();
                else
                    rs->Edit();
                col::Write(*rs, wiersz);
                // What the form could not read is left out of the write: no box can hold it, so it
                // stays as stored, and the record check takes it as the value it is, not as empty.
                if (!nowy)
                    for (const QString& kolumna : zachowane) rs->KeepStored(kolumna);
                rs->Set(col::Indoso, core::TextToRst(session::state().UzytkownikId));
                rs->Set(col::Datazap, ui::Now());
                // An empty text means the record check passed; a non-empty one is shown only after
                // the transaction block ends.
                odmowa = core::RstCheckText(*db, *rs, kTagSWBIO);
            }
            if (!odmowa.isEmpty()) {
                // The edit is cancelled only if one was started; a refusal from the reread leaves
                // none.
                if (rs->GetEditMode() != dao::Recordset::EditMode::None) rs->CancelUpdate();
                rs->Close();
            } else {
                rs->Update();
                // LastInsertId is taken right after Update, before Close and the reread, so it is
                // this insert's number.
                wynik.indbio = nowy ? qint32(db->LastInsertId()) : indbio;
                rs->Close();
                QStringList pominiete;
                // The row is read back before Commit, so wiersz is what is committed; if this read
                // throws, nothing is committed.
                wynik.wiersz = OdczytajZleceniobiorce(*db, wynik.indbio, &pominiete);
                transakcja.Commit();
            }
        }
        // The guard is destroyed here without Commit, so the message appears after the transaction
        // has ended.
        if (!odmowa.isEmpty()) {
            ui::MsgBox(odmowa, ui::Buttons::Ok, ui::Icon::Information);
            wynik.stan = ZapisWynik::Stan::Odmowa;
            return wynik;
        }
        wynik.stan = ZapisWynik::Stan::Zapisany;
    } catch (const std::exception& e) {
        // Any std::exception, including the closed-database one, is reported with tag and clears
        // the number and row, so callers see nothing stored.
        core::ErrorShowSave(tag, e);
        wynik.stan = ZapisWynik::Stan::Blad;
        wynik.indbio = 0;
        wynik.wiersz.reset();
    }
    return wynik;
}

bool UsunZleceniobiorce(dao::Database& db, qint32 indbio) {
    try {
        db.Execute(QStringLiteral("DELETE FROM ") + col::kTable + QStringLiteral(" WHERE ") + col::Indbio +
                       QStringLiteral(" = ?"),
                   {indbio});
    } catch (const dao::DaoError& e) {
        // Only related documents turn into false; any other failure propagates.
        if (e.number == dao::ErrRelatedRecordsExist) return false;
        throw;
    }
    return true;
}

}  // namespace contractors
