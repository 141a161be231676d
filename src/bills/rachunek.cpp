/*
 * Checks and stores a bill as one row of table umrch in the session's register, as a new bill or
 * as a correction of a stored one. ZapiszRachunek refuses early on missing or out-of-range input,
 * rights and period, then checks that the contract belongs to the chosen contractor and reads the
 * contract's bill template, offering the standard one when there is none. All questions to the
 * user come before the write. The write is a single transaction that checks again what the
 * questions relied on, deletes the old row on a correction or draws a number for a self-numbering
 * register, fills the template and inserts the row built by WierszRachunku. The smaller functions
 * map contract and calculation values onto the row and find stored values that cannot be read.
 */
#include "bills/rachunek.h"

#include "bills/rachtekst.h"
#include "bills/warunki.h"
#include "core/errorshow.h"
#include "core/fieldlabels.h"
#include "core/fieldops.h"
#include "definitions/lookups.h"
#include "definitions/numeracja.h"
#include "definitions/zapisdok.h"
#include "core/forms.h"
#include "platform/dao/busy.h"
#include "platform/dao/kwotalimit.h"
#include "platform/dao/readable.h"
#include "platform/rtf/rtf.h"
#include "platform/ui/ui.h"
#include "schema/umrch.h"
#include "session/rejestry.h"
#include "session/rights.h"
#include "session/session.h"

namespace bills {

namespace {

// A missing or invalid date gives no value, and a valid one becomes midnight of that day, because
// the row's date columns hold date-times.
std::optional<QDateTime> dzien(const std::optional<QDate>& d) {
    if (!d || !d->isValid()) return std::nullopt;
    return d->startOfDay();
}

// An empty text comes back as a null QString and any other text is returned unchanged; the number,
// worker index and remarks go through it before being stored.
QString puste(const QString& t) { return t.isEmpty() ? QString() : t; }

// A refused save that names the form box to focus; the default names no box.
WynikZapisu odmowa(const QString& fokus = QString()) {
    WynikZapisu w;
    w.stan = WynikZapisu::Stan::Odmowa;
    w.fokus = fokus;
    return w;
}

// Shows the text as information before refusing, so the user sees why the box named in `fokus` is
// focused.
WynikZapisu informacja(const QString& tekst, const QString& fokus) {
    ui::MsgBox(tekst, ui::Buttons::Ok, ui::Icon::Information);
    return odmowa(fokus);
}

// Bill by register and number: opened as a snapshot to read a stored bill, and as a dynaset on the
// new number to add the row.
const QString kWybrany = QStringLiteral("SELECT * FROM umrch WHERE Indrum = ? And numer = ?");

}  // namespace

// Walks every column of the current record and returns the refusal text of the first value that
// cannot be read, or nothing when all can. Each column's label is the label of its box, "Dni" for
// Dniplat, its field label, or the bare column name, in that order. The checker is chosen by the
// column type, then by rate box, then by the days column.
std::optional<QString> WartoscNieczytelna(const dao::Recordset& rs) {
    for (int i = 0; i < rs.FieldCount(); ++i) {
        // Named as the form labels the box the column is loaded into.
        const QString kolumna = rs.Field(i).name;
        std::optional<Box> box = BoxFromName(QStringLiteral("txt") + kolumna);
        // WartNetto has no box of its own name; it is shown in the amount-to-pay box, so it takes
        // that box's label.
        if (kolumna.compare(QLatin1String("WartNetto"), Qt::CaseInsensitive) == 0) box = Box::txtDoWyplaty;
        const bool dni = kolumna.compare(QLatin1String("Dniplat"), Qt::CaseInsensitive) == 0;
        const QString etykieta = core::FieldLabel(QStringLiteral("umrch"), kolumna);
        const QString pole = box ? BoxLabel(*box) : dni ? QStringLiteral("Dni") : etykieta.isEmpty() ? kolumna : etykieta;
        std::optional<QString> odmowa;
        if (rs.Field(i).type == dao::DataType::Currency) odmowa = dao::KwotaOdmowa(rs, i, pole);
        else if (rs.Field(i).type == dao::DataType::Date) odmowa = dao::DataOdmowa(rs, i, pole);
        else if (box && IsRate(*box)) odmowa = dao::StawkaOdmowa(rs, i, pole);
        else if (dni) odmowa = dao::LiczbaOdmowa(rs, i, pole);
        else odmowa = dao::PoleOdmowa(rs, i, pole);  // a switch, a payment form, a contractor
        // The walk stops at the first unreadable column, so later columns are never checked.
        if (odmowa) return odmowa;
    }
    return std::nullopt;
}

QString KomunikatNumerIstnieje(const QString& numer) {
    return QStringLiteral("Dokument nr ") + numer + QStringLiteral(" już istnieje. Zapis zabroniony.");
}

QString KomunikatInnyZleceniobiorca(const QString& numumo) {
    return QStringLiteral("Umowa nr ") + numumo + QStringLiteral(" nie należy do wybranego zleceniobiorcy. Zapis zabroniony.");
}

// Copies the contract's values onto the bill. The execution date is the contract's end date. The
// due date is derived by TerminPlatnosci from the bill's own date, so `d.data` must be set before
// the call.
void UmowaDoRachunku(const UmowaRachunku& u, const QString& numumo, DaneRachunku& d) {
    d.numumo = numumo;
    d.indbio = u.indbio;
    d.indfpl = u.indfpl;
    d.dni = u.dni;
    d.datawyk = u.datado;
    d.terplat = TerminPlatnosci(d.data, u.dni);
    d.indgum = u.indgum;
}

// Paid when the paid amount equals the net amount, with a missing value on either side taken as a
// default Currency; a row missing both therefore counts as paid.
bool Oplacony(const StoredBill& w) {
    return w.Zaplacono.value_or(dao::Currency{}) == w.WartNetto.value_or(dao::Currency{});
}

// Copies each calculation box into its column. Amounts are read by `k[Box]`, rates by `k.rate` and
// switches by `k[Flag]`. The gross value comes from the bill-amount box, the net value from the
// amount-to-pay box, and PIT from `k.pit`.
void KalkulacjaDoWiersza(const BillState& k, StoredBill& w) {
    w.WartBrutto = k[Box::txtKwotaRach];
    w.UbSpoPraLicz = k[Flag::cbUbSpoPraLicz];
    w.UbSpoPraPodst = k[Box::txtUbSpoPraPodst];
    w.UbEmPraProc = k.rate(Box::txtUbEmPraProc);
    w.UbEmPraWart = k[Box::txtUbEmPraWart];
    w.UbRePraProc = k.rate(Box::txtUbRePraProc);
    w.UbRePraWart = k[Box::txtUbRePraWart];
    w.UbChPraProc = k.rate(Box::txtUbChPraProc);
    w.UbChPraWart = k[Box::txtUbChPraWart];
    w.UbSpoPraWart = k[Box::txtUbSpoPraWart];
    w.PodPrzychod = k[Box::txtPodPrzychod];
    w.PodPodstawa = k[Box::txtPodPodstawa];
    w.PodKoszProc = k.rate(Box::txtPodKoszProc);
    w.PodKoszWart = k[Box::txtPodKoszWart];
    w.PodStawProc = k.rate(Box::txtPodStawProc);
    w.PodWartosc = k[Box::txtPodWartosc];
    w.PodZdroProc = k.rate(Box::txtPodZdroProc);
    w.PodZdroWart = k[Box::txtPodZdroWart];
    w.PodZaliczka = k[Box::txtPodZaliczka];
    w.UbSpoFirLicz = k[Flag::cbUbSpoFirLicz];
    w.UbSpoFirPodst = k[Box::txtUbSpoFirPodst];
    w.UbEmFirProc = k.rate(Box::txtUbEmFirProc);
    w.UbEmFirWart = k[Box::txtUbEmFirWart];
    w.UbReFirProc = k.rate(Box::txtUbReFirProc);
    w.UbReFirWart = k[Box::txtUbReFirWart];
    w.UbWyFirProc = k.rate(Box::txtUbWyFirProc);
    w.UbWyFirWart = k[Box::txtUbWyFirWart];
    w.UbFPFirProc = k.rate(Box::txtUbFPFirProc);
    w.UbFPFirWart = k[Box::txtUbFPFirWart];
    w.UbFGFirProc = k.rate(Box::txtUbFGFirProc);
    w.UbFGFirWart = k[Box::txtUbFGFirWart];
    w.UbSpoFirWart = k[Box::txtUbSpoFirWart];
    w.UbZdPraLicz = k[Flag::cbUbZdPraLicz];
    w.UbZdPraPodst = k[Box::txtUbZdPraPodst];
    w.UbZdPraProc = k.rate(Box::txtUbZdPraProc);
    w.UbZdPraWart = k[Box::txtUbZdPraWart];
    w.WartNetto = k[Box::txtDoWyplaty];
    w.PIT = k.pit;
}

// Builds the whole row to insert: the calculation first, then the bill's own fields. `poprzedni`
// is the stored row a correction replaces, or null for a new bill. `teraz` stamps the save time
// and, on a new payment tick, the payment day.
StoredBill WierszRachunku(const DaneRachunku& d, qint32 indrum, const QString& tresc, bool standard,
                          const QString& uzytkownik, const QDateTime& teraz, const StoredBill* poprzedni) {
    const BillState& k = d.kalkulacja;
    StoredBill w;
    KalkulacjaDoWiersza(k, w);
    w.Indrum = indrum;
    w.numer = puste(d.numer);
    w.Data = dzien(d.data);
    w.Inddok = kInddok;
    w.numumo = d.numumo;
    w.RachStandard = standard;
    w.RachTresc = tresc;
    w.Indfpl = d.indfpl;
    w.Dniplat = DniDoZapisu(d.dni);
    w.Datawyk = dzien(d.datawyk);
    w.Terplat = dzien(d.terplat);
    // Ticked as paid: the paid amount is the amount to pay, so Oplacony holds for the new row. Not
    // ticked: a default Currency is stored and the payment day is left unset.
    if (d.zaplacono) {
        w.Zaplacono = k[Box::txtDoWyplaty];
        // A bill that stays paid keeps the day it was paid; only a new tick takes today.
        if (poprzedni && Oplacony(*poprzedni) && poprzedni->Datazaplaty) w.Datazaplaty = poprzedni->Datazaplaty;
        else w.Datazaplaty = teraz.date().startOfDay();
    } else {
        w.Zaplacono = dao::Currency{};
    }
    w.Indwks = puste(d.indwks);
    w.Indgum = d.indgum;
    w.Uwagi = puste(d.uwagi);
    // Month and year follow the bill date; without a date they keep StoredBill's defaults, though
    // ZapiszRachunek refuses a bill with no date before it gets here.
    if (d.data) {
        w.miesiac = d.data->month();
        w.Rok = d.data->year();
    }
    w.Indoso = uzytkownik;
    w.Datazap = teraz;
    return w;
}

// An RTF document with a cp1250 header and a single font, built one line at a time. Each line
// keeps the @ placeholders that SzablonWypelnij later replaces.
QString SzablonStandardowy() {
    const char* const linie[] = {
        "RACHUNEK nr @RachNumer z dnia @RachData",
        "Zleceniodawca: @PDawcaNazwa, @PDawcaAdres",
        "Wykonawca: @PracownikImie @PracownikNazwisko, @PracownikAdres",
        "za wykonanie pracy zgodnie z umową nr @UmowaNumer z dnia @UmowaData: @UmowaPrzedmiot",
        "@RachKalkulacja",
        "Do wypłaty: @RachWyplata zł (słownie: @RachSlownieWyplata)",
        "Forma płatności: @RachFormaPlat, termin płatności: @RachTerPlat",
    };
    QString t = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\f0\\fs20 ");
    // Each line goes through rtf::EscapeValue before it is added and ends with "\par" and CRLF.
    for (const char* l : linie) t += rtf::EscapeValue(QString::fromUtf8(l)) + QStringLiteral("\\par\r\n");
    return t + QLatin1Char('}');
}

namespace {

using definitions::Odmowa;

// The stored bill a correction replaces, as it is now. A value in it that the program cannot read
// (another program wrote it) is no value to compare or carry over: its refusal goes into
// `nieczytelna`, as the list's correction tells it, and the bill is not read.
std::optional<StoredBill> zapisany(dao::Database& db, qint32 indrum, const QString& numer,
                                   std::optional<QString>& nieczytelna) {
    // The recordset is closed before returning, whether or not a row was found.
    auto rs = db.OpenRecordset(kWybrany, dao::RecordsetType::Snapshot, {indrum, numer});
    std::optional<StoredBill> r;
    if (!rs->IsEOF()) {
        // Readability is checked before Read, so a row with an unreadable value is never turned
        // into a StoredBill and `r` stays empty.
        nieczytelna = WartoscNieczytelna(*rs);
        if (!nieczytelna) r = schema::umrch::Read(*rs);
    }
    rs->Close();
    return r;
}

// Sets `jest` only when a row is present, so a missing bill gives the default version. The whole
// row is kept in `wiersz` so TaSama can compare two versions.
definitions::WersjaDokumentu wersjaZ(const std::optional<StoredBill>& r) {
    definitions::WersjaDokumentu w;
    if (!r) return w;
    w.jest = true;
    w.zamkniety = r->wskzam;
    w.autor = r->Indoso.trimmed();
    w.datazap = r->Datazap ? dao::Value(*r->Datazap) : dao::Null();
    w.wiersz = QVariant::fromValue(*r);
    return w;
}

WynikZapisu ostrzezenie(const QString& tekst, const QString& fokus = QString()) {
    ui::MsgBox(tekst, ui::Buttons::Ok, ui::Icon::Warning);
    return odmowa(fokus);
}

}  // namespace

// Lets a caller take the version of a row it read, in the same form the save compares with
// `d.wersjaPoprzednia`.
definitions::WersjaDokumentu WersjaRachunku(const StoredBill& r) { return wersjaZ(r); }

// `numerPoprzedni` empty means a new bill; otherwise it is the stored number a correction
// replaces. `d.numer` may change when a number is drawn. The result is Niezmieniony, Odmowa with a
// box to focus, Blad after the error was shown, or Zapisany with the final number and `tryb`.
WynikZapisu ZapiszRachunek(const std::shared_ptr<dao::Database>& db, DaneRachunku& d, bool zmieniony,
                           const QString& numerPoprzedni, const QString& tag) {
    const dao::ReadsBeforeWrite przedZapisem;
    if (!zmieniony) return WynikZapisu{WynikZapisu::Stan::Niezmieniony, {}, {}, d.numer};
    // The refusals up to the period check use only the form's data; the database is first used by
    // the period and register checks.
    if (!session::SprawdzUprawnienia()) return odmowa();
    // Its tax and insurance boxes are not the contract's: such a bill would still be declared.
    if (d.kalkulacjaNiepelna) return ostrzezenie(kKalkulacjaNiepelna, QStringLiteral("cmbIndumo"));
    if (d.numer.isEmpty())
        return informacja(QStringLiteral("Wprowadź numer dokumentu i spróbuj ponownie."), QStringLiteral("txtNumer"));
    if (!d.data)
        return informacja(QStringLiteral("Wprowadź datę wystawienia rachunku i spróbuj ponownie."),
                          QStringLiteral("txtData"));
    if (!d.indbio || *d.indbio <= 0)
        return informacja(QStringLiteral("Wybierz zleceniobiorcę i spróbuj ponownie. Jeżeli lista jest pusta - "
                                         "wprowadź umowę."),
                          QStringLiteral("cmbIndbio"));
    if (d.numumo.isEmpty())
        return informacja(QStringLiteral("Wybierz umowę i spróbuj ponownie."), QStringLiteral("cmbIndumo"));
    // The first calculation box whose amount is beyond the stored column's range: its label is
    // shown and its name is focused.
    if (const auto pole = AmountBeyondTheLimit(d.kalkulacja)) {
        ui::MsgBox(dao::KwotaPozaZakresem(BoxLabel(*pole)), ui::Buttons::Ok, ui::Icon::Warning);
        return odmowa(BoxName(*pole));
    }
    int rok = 0, miesiacOkresu = 0;
    // Only `rok` is used afterwards; the month comes from the bill date itself.
    if (!core::OkresSprawdz(*d.data, rok, miesiacOkresu)) return odmowa(QStringLiteral("txtData"));
    if (!db) return odmowa();
    const session::State& s = session::state();
    const qint32 indrum = s.RejestrId;
    const int miesiac = d.data->month();
    // Register, number and closed month: the one check every document save makes.
    if (!definitions::DokumentDoZapisu(*db, definitions::kRachunki, d.numer, miesiac, rok)) return odmowa();
    // The register's access and the own-documents switch of the logged user.
    if (!session::SprawdzDokument(indrum, numerPoprzedni.isEmpty() ? QString()
                                                                   : definitions::AutorDokumentu(*db, definitions::kRachunki,
                                                                                                 indrum, numerPoprzedni)))
        return odmowa();

    // The bill must be written against a contract of its own contractor in this register.
    try {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Indbio, WartBrutto FROM umumo WHERE Indrum = ? And Numer = ?"),
                                    dao::RecordsetType::ForwardOnly, {indrum, d.numumo});
        const bool jest = !rs->IsEOF();
        // A missing contract gives 0, but it is refused through `jest` before any comparison.
        const qint64 indbio = jest ? rs->Get(QStringLiteral("Indbio")).toLongLong() : 0;
        // The bill's text leaves out a contract amount it cannot read: told here, as the form
        // tells it, since the text is filled inside the write.
        const std::optional<QString> kwotaUmowy = jest ? dao::KwotaOdmowa(*rs, 1, kPoleKwotyUmowy) : std::nullopt;
        rs->Close();
        if (!jest) return informacja(QStringLiteral("Wybierz umowę i spróbuj ponownie."), QStringLiteral("cmbIndumo"));
        if (indbio != *d.indbio) {
            ui::MsgBox(KomunikatInnyZleceniobiorca(d.numumo), ui::Buttons::Ok, ui::Icon::Warning);
            return odmowa(QStringLiteral("cmbIndumo"));
        }
        // The warning does not stop the save.
        if (kwotaUmowy) ui::MsgBox(*kwotaUmowy, ui::Buttons::Ok, ui::Icon::Warning);
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag + QStringLiteral(":ZapiszDokument"), e);
        return WynikZapisu{WynikZapisu::Stan::Blad, {}, {}, {}};
    }

    // Stays false when no contract definition is found; with an empty template the user is then
    // asked about the standard one.
    bool standard = false;
    QString szablon;
    try {
        szablon = SzablonRachunkuOdczyt(*db, indrum, d.numumo, standard);
    } catch (const definitions::DefinicjaNieczytelna& e) {
        ui::MsgBox(e.komunikat, ui::Buttons::Ok, ui::Icon::Warning);
        return odmowa();
    } catch (const std::exception& e) {
        // A template that could not be read is no missing one: the bill would be stored with the
        // standard text in place of its own.
        core::ErrorShowSave(tag + QStringLiteral(":ZapiszDokument"), e);
        return WynikZapisu{WynikZapisu::Stan::Blad, {}, {}, {}};
    }
    // A standard bill with an empty template is not asked about here and is stored with that empty
    // text.
    if (!standard && szablon.isEmpty()) {
        if (ui::MsgBox(QStringLiteral("Dokument nie ma określonego szablonu rachunku. Chcesz przyjąć szablon standardowy i "
                                      "zapisać dokument?"),
                       ui::Buttons::YesNo, ui::Icon::Question, QString(), 2) != ui::Answer::Yes)
            return odmowa();
        // Accepted: the bill is a standard one and carries the standard text, so it never prints empty.
        standard = true;
        szablon = SzablonStandardowy();
    }

    const bool korekta = !numerPoprzedni.isEmpty();
    // In a register that numbers by itself a new bill's number is drawn inside the write, so two
    // users never take one number.
    const bool nadawany = !korekta && s.RejestrNumAuto && !s.RejestrNumEdycja;
    // Keeps the number the form showed, so the user can be told afterwards when a different number
    // was drawn.
    const QString pokazany = d.numer;

    // The questions, all before the write; `wersja` is the stored bill they were asked about.
    definitions::WersjaDokumentu wersja;
    try {
        if (korekta) {
            std::optional<QString> nieczytelna;
            // Read outside the transaction, then checked in order: unreadable, deleted, changed
            // since the form loaded it, closed, renumbered onto a taken number.
            wersja = wersjaZ(zapisany(*db, indrum, numerPoprzedni, nieczytelna));
            if (nieczytelna) return ostrzezenie(*nieczytelna);
            if (!wersja.jest) return ostrzezenie(definitions::DokumentUsuniety(numerPoprzedni));
            // Without a version from the form this comparison is skipped, but the write still
            // compares against `wersja`.
            if (d.wersjaPoprzednia && !definitions::TaSama(*d.wersjaPoprzednia, wersja))
                return ostrzezenie(definitions::DokumentZmieniony(numerPoprzedni));
            if (wersja.zamkniety) return ostrzezenie(definitions::DokumentZamkniety(numerPoprzedni));
            // A correction renumbered onto another stored bill would stand beside it.
            if (d.numer != numerPoprzedni && definitions::NumerZajety(*db, definitions::kRachunki, indrum, d.numer))
                return ostrzezenie(KomunikatNumerIstnieje(d.numer), QStringLiteral("txtNumer"));
            if (ui::MsgBox(QStringLiteral("Dokument nr ") + numerPoprzedni +
                               QStringLiteral(" został zmieniony. Zapisać aktualną wersję dokumentu?"),
                           ui::Buttons::YesNo, ui::Icon::Question, QString(), 1) != ui::Answer::Yes)
                return odmowa();
        } else {
            // Another stored bill under the number of a new one: it is never replaced.
            if (!nadawany && definitions::NumerZajety(*db, definitions::kRachunki, indrum, d.numer))
                return ostrzezenie(KomunikatNumerIstnieje(d.numer), QStringLiteral("txtNumer"));
            // Asked whenever the period has a last bill, whatever its number's value.
            qint32 ostatni = 0;
            QDate ostatniaData;
            // Only the last date is used; the question comes only when a last number exists, its
            // date is valid and the new bill is dated earlier.
            const QString ostatniNumer =
                definitions::NumerOstatni(*db, definitions::kRachunki, indrum, *d.data, ostatni, ostatniaData);
            if (!ostatniNumer.isEmpty() && ostatniaData.isValid() && *d.data < ostatniaData &&
                ui::MsgBox(QStringLiteral("Data dokumentu jest wcześniejsza od daty ostanio zapisanego dokumentu. "
                                          "Ostatni dokument zapisano w dniu: ") +
                               core::DataKrotka(ostatniaData) +
                               QStringLiteral(". Zapisać dokument?"),
                           ui::Buttons::YesNo, ui::Icon::Question, QString(), 2) != ui::Answer::Yes)
                return odmowa(QStringLiteral("txtData"));
        }
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag + QStringLiteral(":ZapiszDokument"), e);
        return WynikZapisu{WynikZapisu::Stan::Blad, {}, {}, {}};
    }

    // The write: one short transaction that asks nothing and checks again what the questions
    // relied on; a refusal found there is told after the rollback.
    WynikZapisu wynik;
    // Set before the write but returned only with Zapisany.
    wynik.tryb = korekta ? QStringLiteral("Popraw") : QStringLiteral("Nowy");
    std::optional<Odmowa> odmowaZapisu;
    try {
        core::WaitCursor czekaj;
        // Every return inside the lambda before tx.Commit leaves the transaction uncommitted.
        dao::TransactionGuard tx(*db);
        // A refusal is returned rather than shown, so no message box is open while the transaction
        // holds its locks; it is shown after the try block.
        odmowaZapisu = [&]() -> std::optional<Odmowa> {
            // Checked again because the month may have closed since DokumentDoZapisu.
            if (definitions::MiesiacZamkniety(*db, definitions::kRachunki, indrum, miesiac, rok))
                return Odmowa{definitions::kMiesiacZamkniety};
            std::optional<StoredBill> poprzedni;
            if (korekta) {
                std::optional<QString> nieczytelna;
                poprzedni = zapisany(*db, indrum, numerPoprzedni, nieczytelna);
                if (nieczytelna) return Odmowa{*nieczytelna};
                const definitions::WersjaDokumentu teraz = wersjaZ(poprzedni);
                if (!teraz.jest) return Odmowa{definitions::DokumentUsuniety(numerPoprzedni)};
                // Compared with the version the user was asked about, so a change made between the
                // question and the write refuses the save.
                if (!definitions::TaSama(wersja, teraz)) return Odmowa{definitions::DokumentZmieniony(numerPoprzedni)};
                if (teraz.zamkniety) return Odmowa{definitions::DokumentZamkniety(numerPoprzedni)};
                if (d.numer != numerPoprzedni && definitions::NumerZajety(*db, definitions::kRachunki, indrum, d.numer))
                    return Odmowa{KomunikatNumerIstnieje(d.numer), ui::Icon::Warning, QStringLiteral("txtNumer")};
                // The old row is deleted and a new one inserted under `d.numer`, which may differ;
                // both stay uncommitted until the final commit.
                db->Execute(QStringLiteral("DELETE FROM umrch WHERE Indrum = ? And numer = ?"), {indrum, numerPoprzedni});
            } else if (nadawany) {
                // Drawn inside the transaction so two users never take one number; NumerBledny
                // refuses a drawn number that cannot be used.
                d.numer = definitions::NumerNastepny(*db, definitions::kRachunki, indrum, *d.data);
                if (definitions::NumerBledny(d.numer))
                    return Odmowa{definitions::kNumerNiepoprawny, ui::Icon::Warning, QStringLiteral("txtNumer")};
            } else if (definitions::NumerZajety(*db, definitions::kRachunki, indrum, d.numer)) {
                return Odmowa{KomunikatNumerIstnieje(d.numer), ui::Icon::Warning, QStringLiteral("txtNumer")};
            }

            // Filled inside the write so the text carries the number drawn above.
            const QString tresc = SzablonWypelnij(*db, indrum, d, szablon);
            const StoredBill wiersz =
                WierszRachunku(d, indrum, tresc, standard, s.UzytkownikId, ui::Now(), poprzedni ? &*poprzedni : nullptr);
            auto rs = db->OpenRecordset(kWybrany, dao::RecordsetType::Dynaset, {indrum, d.numer});
            rs->AddNew();
            schema::umrch::Write(*rs, wiersz);
            // A non-empty text names what the row lacks: the add is cancelled and the transaction
            // is never committed.
            const QString brak = core::RstCheckText(*db, *rs, schema::umrch::kTable.Name());
            if (!brak.isEmpty()) {
                rs->CancelUpdate();
                rs->Close();
                return Odmowa{brak, ui::Icon::Information};
            }
            rs->Update();
            rs->Close();
            // Committed only after Update; any exception before this point is shown by
            // ErrorShowSave and returns Blad.
            tx.Commit();
            return std::nullopt;
        }();
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag + QStringLiteral(":ZapiszDokument"), e);
        return WynikZapisu{WynikZapisu::Stan::Blad, {}, {}, {}};
    }
    if (odmowaZapisu) {
        definitions::Pokaz(*odmowaZapisu);
        return odmowa(odmowaZapisu->fokus);
    }
    // Tells the user the number actually stored when it differs from the one the form showed.
    if (nadawany && d.numer != pokazany)
        ui::MsgBox(definitions::NumerNadanyInnemu(pokazany, d.numer), ui::Buttons::Ok, ui::Icon::Information);
    wynik.stan = WynikZapisu::Stan::Zapisany;
    wynik.numer = d.numer;
    return wynik;
}

}  // namespace bills
