/*
 * Builds the text of a bill from an RTF template. SzablonRachunkuOdczyt reads the template of the
 * contract's kind and tells whether it is the standard one. SzablonWypelnij gathers the firm,
 * contractor, contract and bill values as "@"-named placeholders and fills the template once.
 * BlokKalkulacji writes the calculation as RTF paragraphs that go in without escaping. Amounts are
 * written with two decimals, a comma and non-breaking-space grouping, and dates as dd.MM.yyyy.
 */
#include "bills/rachtekst.h"

#include "bills/rachunek.h"
#include "core/kwotaslownie.h"
#include "definitions/lookups.h"
#include "lists/formats.h"
#include "platform/dao/readable.h"
#include "platform/rtf/rtf.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QDate>

#include <algorithm>

namespace bills {

namespace {

const QString kFormat = QStringLiteral("dd.MM.yyyy");  // as the date boxes and the lists show a date

// A missing date gives an empty string.
QString tekstDaty(const std::optional<QDate>& d) { return d ? d->toString(kFormat) : QString(); }

// A missing amount counts as zero.
dao::Currency zero(const Amount& a) { return a.value_or(dao::Currency{}); }

// One read-only row, or none.
std::unique_ptr<dao::Recordset> wiersz(dao::Database& db, const QString& sql, const dao::Params& params) {
    // Gives back the recordset on its first row, which the caller must close, or nullptr after
    // closing an empty one.
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (rs->IsEOF()) {
        rs->Close();
        return nullptr;
    }
    return rs;
}

// A stored date is written as the boxes show it, whatever the locale; other values as they read.
QString pole(const dao::Recordset& rs, const char* kolumna) {
    const dao::Value v = rs.Get(QString::fromLatin1(kolumna));
    if (v.typeId() == QMetaType::QDate) return tekstDaty(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) return tekstDaty(v.toDateTime().date());
    // Every value that is not a date uses the lists' standard text.
    return lists::StandardText(v);
}

// A stored date read as every window reads it: one that is no date (a text another program wrote)
// is not written.
QString dataPola(const dao::Recordset& rs, const char* kolumna) {
    // CzytajDate gives something other than a date for an unreadable value, and then the field
    // stays empty.
    const dao::Value v = dao::CzytajDate(rs.Get(QString::fromLatin1(kolumna))).wartosc;
    if (v.typeId() == QMetaType::QDate) return tekstDaty(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) return tekstDaty(v.toDateTime().date());
    return QString();
}

// The bill's values, gathered before the template is filled in one pass, so that no value is ever
// read again as a placeholder.
class Tekst {
public:
    // The placeholder is "@" plus the field name, so "RachNumer" fills "@RachNumer"; wstawRtf is
    // for values that are RTF already.
    void wstaw(const char* pole, const QString& wartosc) { v_.set(nazwa(pole), wartosc); }
    void wstawRtf(const char* pole, const QString& rtf) { v_.setRtf(nazwa(pole), rtf); }
    QString wypelnij(const QString& szablon) const { return rtf::Fill(szablon, v_); }

private:
    static QString nazwa(const char* pole) { return QLatin1Char('@') + QString::fromLatin1(pole); }
    rtf::Placeholders v_;
};

class Blok {
public:
    // Each line is escaped and ends with CRLF and a paragraph mark; pusta adds an empty paragraph.
    void linia(const QString& tekst) { b_ += rtf::EscapeValue(tekst) + QStringLiteral("\r\n\\par "); }
    void pusta() { b_ += QStringLiteral("\r\n\\par "); }
    // The label carries its own opening bracket: "Podatek dochodowy (", rate 12 and base 1000 give
    // "Podatek dochodowy (12,00% z 1 000,00) " followed by the padded tax.
    void stawka(const char* etykieta, const Rate& proc, const Amount& podstawa, const Amount& kwota) {
        linia(QString::fromUtf8(etykieta) + TekstStawki(proc) + QStringLiteral("% z ") + TekstKwoty(podstawa) +
              QStringLiteral(") ") + KwotaKolumna(kwota));
    }
    const QString& wynik() const { return b_; }

private:
    QString b_;
};

// A sub-line is printed only for an amount that is present and above zero.
bool dodatnia(const Amount& a) { return a && *a > dao::Currency{}; }

}  // namespace

QString TekstKwoty(const Amount& kwota) {
    if (!kwota) return QString();
    // Two decimals, comma, non-breaking-space groups and a minus sign: 1234.5 gives "1 234,50".
    return kwota->format(2, u",", u"\u00A0", u"-");
}

QString TekstStawki(const Rate& stawka) {
    if (!stawka) return QString();
    // A rate goes through the amount format, so 9.76 prints as "9,76" and 12 as "12,00".
    return TekstKwoty(dao::Currency::fromDouble(*stawka));
}

QString KwotaKolumna(const Amount& kwota) {
    constexpr qsizetype kSzerokosc = 15;
    // A missing amount prints as "0,00", not as a blank.
    const QString t = TekstKwoty(zero(kwota));
    // The dot leader fills the space up to 15 characters: "1 000,00" (8 characters) takes the
    // leader's last 7; an amount of 15 or more characters gets no leader.
    const QString kropki = QStringLiteral(".............. ").right(std::max<qsizetype>(0, kSzerokosc - t.size()));
    // The trailing 20 spaces follow every amount in the column.
    return kropki + t + QString(20, QLatin1Char(' '));
}

QString BlokKalkulacji(const BillState& k) {
    Blok b;
    // The three flags decide whether the employee social, health and employer social sections
    // appear at all.
    const bool spoPra = k[Flag::cbUbSpoPraLicz], zdPra = k[Flag::cbUbZdPraLicz], spoFir = k[Flag::cbUbSpoFirLicz];
    b.linia(QStringLiteral("Wynagrodzenie brutto (przychód)") + KwotaKolumna(k[Box::txtWartBrutto]));
    if (spoPra) {
        b.pusta();
        b.linia(QStringLiteral("Ubezpieczenie społeczne płatne ze środków pracownika ") +
                KwotaKolumna(k[Box::txtUbSpoPraWart]));
        const Amount podst = k[Box::txtUbSpoPraPodst];
        if (dodatnia(k[Box::txtUbEmPraWart]))
            b.stawka("- w tym ubezpieczenie emerytalne (", k.rate(Box::txtUbEmPraProc), podst, k[Box::txtUbEmPraWart]);
        if (dodatnia(k[Box::txtUbRePraWart]))
            b.stawka("- w tym ubezpieczenie rentowe (", k.rate(Box::txtUbRePraProc), podst, k[Box::txtUbRePraWart]);
        if (dodatnia(k[Box::txtUbChPraWart]))
            b.stawka("- w tym ubezpieczenie chorobowe (", k.rate(Box::txtUbChPraProc), podst, k[Box::txtUbChPraWart]);
    }
    b.pusta();
    b.linia(QStringLiteral("Podstawa obliczenia kosztów ") + KwotaKolumna(k[Box::txtPodPrzychod]));
    // Written out rather than with stawka, because its base prints a missing value as 0,00, where
    // stawka would leave it blank.
    b.linia(QStringLiteral("Koszty uzyskania przychodu (") + TekstStawki(k.rate(Box::txtPodKoszProc)) +
            QStringLiteral("% z ") + TekstKwoty(zero(k[Box::txtPodPrzychod])) + QStringLiteral(") ") +
            KwotaKolumna(k[Box::txtPodKoszWart]));
    if (zdPra) {
        b.pusta();
        b.stawka("Ubezpieczenie zdrowotne (", k.rate(Box::txtUbZdPraProc), k[Box::txtUbZdPraPodst],
                 k[Box::txtUbZdPraWart]);
    }
    b.pusta();
    b.linia(QStringLiteral("Podstawa opodatkowania ") + KwotaKolumna(k[Box::txtPodPodstawa]));
    b.pusta();
    b.stawka("Podatek dochodowy (", k.rate(Box::txtPodStawProc), k[Box::txtPodPodstawa], k[Box::txtPodWartosc]);
    if (zdPra)
        b.stawka("Odliczone od podatku ubezpieczenie zdrowotne (", k.rate(Box::txtPodZdroProc), k[Box::txtUbZdPraPodst],
                 k[Box::txtPodZdroWart]);
    b.pusta();
    b.linia(QStringLiteral("Należna zaliczka podatku dochodowego ") + KwotaKolumna(k[Box::txtPodZaliczka]));
    b.pusta();
    b.linia(QStringLiteral("Do wypłaty ") + KwotaKolumna(k[Box::txtDoWyplaty]));
    if (spoFir) {
        b.pusta();
        b.linia(QStringLiteral("Ubezpieczenie społeczne płatne ze środków pracodawcy ") +
                KwotaKolumna(k[Box::txtUbSpoFirWart]));
        const Amount podst = k[Box::txtUbSpoFirPodst];
        if (dodatnia(k[Box::txtUbEmFirWart]))
            b.stawka("- w tym ubezpieczenie emerytalne (", k.rate(Box::txtUbEmFirProc), podst, k[Box::txtUbEmFirWart]);
        if (dodatnia(k[Box::txtUbReFirWart]))
            b.stawka("- w tym ubezpieczenie rentowe (", k.rate(Box::txtUbReFirProc), podst, k[Box::txtUbReFirWart]);
        if (dodatnia(k[Box::txtUbWyFirWart]))
            b.stawka("- w tym ubezpieczenie wypadkowe (", k.rate(Box::txtUbWyFirProc), podst, k[Box::txtUbWyFirWart]);
        if (dodatnia(k[Box::txtUbFPFirWart]))
            b.stawka("- w tym sładka na F.P. (", k.rate(Box::txtUbFPFirProc), podst, k[Box::txtUbFPFirWart]);
        // Unlike the other sub-lines, this one is printed for any amount other than zero.
        if (k[Box::txtUbFGFirWart] && *k[Box::txtUbFGFirWart] != dao::Currency{})
            b.stawka("- w tym składka na F.G.Ś.P. (", k.rate(Box::txtUbFGFirProc), podst, k[Box::txtUbFGFirWart]);
    }
    return b.wynik();
}

QString SzablonRachunkuOdczyt(dao::Database& db, qint32 indrum, const QString& numumo, bool& standard) {
    // With no contract, or no row for it, an empty template is returned and standard is left as
    // the caller set it.
    if (numumo.isEmpty()) return QString();
    auto rs = wiersz(db,
                     QStringLiteral("SELECT swumo.RachStandard, swumo.RachTresc, swumo.symbol, swumo.nazwa FROM umumo, "
                                    "swumo WHERE umumo.indrum = ? And umumo.Numer = ? And umumo.Indumo = swumo.Indumo"),
                     {indrum, numumo});
    if (!rs) return QString();
    // Which text the bill carries is not guessed from a switch that cannot be read.
    definitions::SprawdzPrzelacznikDefinicji(*rs, "RachStandard", QStringLiteral("zapisać rachunku"));
    standard = dao::CzytajPrzelacznik(rs->Get(QStringLiteral("RachStandard"))).wartosc.toBool();
    const QString tresc = rs->Get(QStringLiteral("RachTresc")).toString();
    rs->Close();
    return tresc;
}

QString SzablonWypelnij(dao::Database& db, qint32 indrum, const DaneRachunku& d, const QString& szablon) {
    const session::State& s = session::state();
    const BillState& k = d.kalkulacja;
    Tekst t;
    t.wstaw("DataAktualna", tekstDaty(ui::Today()));
    t.wstaw("UzytkownikNazwa", s.UzytkownikNazwa);
    // The first row of dbfir supplies the employer; without it, those placeholders are not set.
    if (auto f = wiersz(db, QStringLiteral("SELECT * FROM dbfir"), {})) {
        QString adres = pole(*f, "Kod") + QLatin1Char(' ') + pole(*f, "Miejscowosc") + QLatin1Char(' ') +
                        pole(*f, "Ulica") + QLatin1Char(' ') + pole(*f, "Nrdomu");
        // The flat number is added as "/number" only when present.
        if (!pole(*f, "Nrlokalu").isEmpty()) adres += QLatin1Char('/') + pole(*f, "Nrlokalu");
        t.wstaw("PDawcaNazwa", pole(*f, "nazwa"));
        t.wstaw("PDawcaAdres", adres);
        t.wstaw("PDawcaNIP", pole(*f, "NIP"));
        t.wstaw("PDawcaPESEL", pole(*f, "PESEL"));
        t.wstaw("PDawcaREGON", pole(*f, "Regon"));
        f->Close();
    }
    t.wstaw("PDawcaReprezentant", s.UzytkownikNazwa);

    auto u = wiersz(db, QStringLiteral("SELECT * FROM umumo WHERE Indrum = ? And Numer = ?"), {indrum, d.numumo});
    // The contract must exist; without it no text is produced.
    if (!u) throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("Brak umowy nr ") + d.numumo + QLatin1Char('.'));
    qint64 indusk = 0;
    // A bill without a contractor queries Indbio 0; with no row found, the contractor placeholders
    // stay unset and the tax office is not looked up.
    if (auto b = wiersz(db, QStringLiteral("SELECT * FROM swbio WHERE Indbio = ?"), {d.indbio.value_or(0)})) {
        t.wstaw("PracownikNazwisko", pole(*b, "Nazwisko"));
        t.wstaw("PracownikImie", pole(*b, "Imie"));
        t.wstaw("PracownikOjcaImie", pole(*b, "ImieOjca"));
        t.wstaw("PracownikMatkiImie", pole(*b, "ImieMatki"));
        // The address comes from the contract row, not the contractor's, but is written only when
        // the contractor row was found.
        t.wstaw("PracownikAdres", pole(*u, "Adrbio"));
        t.wstaw("PracownikNIP", pole(*b, "NIP"));
        t.wstaw("PracownikPESEL", pole(*b, "PESEL"));
        t.wstaw("PracownikDataUr", dataPola(*b, "Dataur"));
        t.wstaw("PracownikMiejsceUr", pole(*b, "Miejsceur"));
        t.wstaw("PracownikRachBank", pole(*b, "RachLk") + QLatin1Char(' ') + pole(*b, "RachBank") + QLatin1Char(' ') +
                                         pole(*b, "Rachunek"));
        const dao::Value us = b->Get(QStringLiteral("Indusk"));
        // A null tax office gives 0, and only values from 1 up are looked up.
        indusk = dao::IsNull(us) ? 0 : us.toLongLong();
        b->Close();
    }
    t.wstaw("UmowaData", pole(*u, "data"));
    t.wstaw("UmowaNumer", pole(*u, "numer"));
    t.wstaw("UmowaOkresOd", dataPola(*u, "Dataod"));
    t.wstaw("UmowaOkresDo", dataPola(*u, "Datado"));
    t.wstaw("UmowaPrzedmiot", pole(*u, "Przedmiot"));
    t.wstaw("UmowaZobowiazania", pole(*u, "Obowiazki"));
    // An amount the program cannot read (a text, or beyond the range) is none, as the form takes it,
    // and no words claim an amount for it.
    bool nieczytelna = false;
    const dao::Value kwota = dao::GetReadable(*u, u->FieldIndex(QStringLiteral("WartBrutto")), nieczytelna);
    // At the grosz it prints everywhere else, half away from zero: half a grosz another program
    // stored (1000.005) is 1000,01 in figures and in words alike.
    const dao::Currency kwotaUmowy = dao::IsNull(kwota) ? dao::Currency{} : dao::ToCurrency(kwota)->rounded(2);
    t.wstaw("UmowaKwota", dao::IsNull(kwota) ? QString()
                                             : kwotaUmowy.format(dao::Currency::kShortest, u",", u"", u"-"));
    t.wstaw("UmowaSlownieKwota", nieczytelna ? QString() : core::KwotaSlownie(kwotaUmowy, QStringLiteral("zł")));
    u->Close();
    QString urzad;
    if (indusk >= 1)
        if (auto us = wiersz(db, QStringLiteral("SELECT nazwa FROM swusk WHERE Indusk = ?"), {indusk})) {
            urzad = pole(*us, "nazwa");
            us->Close();
        }
    t.wstaw("PracownikUrzadSkar", urzad);
    t.wstaw("UmowaUwagi", d.uwagi);
    t.wstaw("RachData", tekstDaty(d.data));
    t.wstaw("RachNumer", d.numer);
    t.wstaw("RachBrutto", TekstKwoty(k[Box::txtWartBrutto]));
    // Gross plus the employer's social insurance, padded as a column: 1000,00 and 200,00 give "1
    // 200,00" after its dot leader.
    t.wstaw("RachOgolem", KwotaKolumna(zero(k[Box::txtWartBrutto]) + zero(k[Box::txtUbSpoFirWart])));
    t.wstaw("RachWyplata", TekstKwoty(k[Box::txtDoWyplaty]));
    // A missing payout is written in words as zero.
    t.wstaw("RachSlownieWyplata", core::KwotaSlownie(zero(k[Box::txtDoWyplaty]), QStringLiteral("zł")));
    t.wstaw("RachPodatek", TekstKwoty(k[Box::txtPodZaliczka]));
    t.wstaw("RachUbSpoPra", TekstKwoty(k[Box::txtUbSpoPraWart]));
    t.wstaw("RachUbZdrPra", TekstKwoty(k[Box::txtUbZdPraWart]));
    t.wstaw("RachUbSpoFir", TekstKwoty(k[Box::txtUbSpoFirWart]));
    t.wstaw("RachUbSpoZdrPra", TekstKwoty(zero(k[Box::txtUbSpoPraWart]) + zero(k[Box::txtUbZdPraWart])));
    // The tax advance, both social insurance amounts and the employee's health insurance, with
    // missing ones counted as zero.
    t.wstaw("RachPodUbSpoZdrFir", TekstKwoty(zero(k[Box::txtPodZaliczka]) + zero(k[Box::txtUbSpoPraWart]) +
                                             zero(k[Box::txtUbSpoFirWart]) + zero(k[Box::txtUbZdPraWart])));
    t.wstaw("RachFormaPlat", d.fplNazwa);
    t.wstaw("RachTerPlat", tekstDaty(d.terplat));
    t.wstaw("RachWykData", tekstDaty(d.datawyk));
    t.wstaw("RachWykonanoData", tekstDaty(d.datawyk));  // the name the field menu offers
    t.wstaw("RachUwagi", d.uwagi);
    // The block is RTF already (its lines escaped, its paragraph marks kept).
    t.wstawRtf("RachKalkulacja", BlokKalkulacji(k));
    return t.wypelnij(szablon);
}

}  // namespace bills
