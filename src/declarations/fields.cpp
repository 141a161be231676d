/*
 * Finds the branch for a template name and implements the bill and envelope branches. RapFieldsSet
 * walks Rodziny in order and runs the first family that lists the name, preferring galazKodu over
 * galaz. Branches split their work into Krok steps so that one failing step does not stop the
 * rest. The caller's values are read 1-based through Par, and the report parameters by raw index
 * through Parametr. The envelope branch clears the margins, sizes Box1 from the format, places the
 * address and moves it for the paper feed and the print direction. It then arranges the sender
 * block, working in twips throughout (1440 per inch).
 */
#include "declarations/fields.h"

#include "core/kwotaslownie.h"
#include "declarations/listy.h"
#include "declarations/lookups.h"
#include "declarations/pity.h"
#include "platform/ui/ui.h"
#include "reports/parameters.h"
#include "session/session.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace declarations {

namespace {

// 1-based: n = 1 reads parRap[0]. An index out of range or an invalid QVariant gives nothing.
std::optional<QVariant> Par(const ParRapy& parRap, int n) {
    if (n < 1 || n > parRap.size() || !parRap[n - 1].isValid()) return std::nullopt;
    return parRap[n - 1];
}

// The value of report parameter `n` as text; nothing when there is no such parameter or no value.
std::optional<QString> Parametr(int n) {
    const auto& tablica = reports::RapParametry();
    // The index is used as given and must be below the size, so element 0 is never read;
    // Parametr(5) needs at least six elements.
    if (!tablica || n < 1 || n >= tablica->size()) return std::nullopt;
    const auto& w = (*tablica)[n].Wartosc;
    if (!w || dao::IsNull(*w)) return std::nullopt;
    return w->toString();
}

void Ukryj(report::Report& rap, const QString& sekcja) { rap.Sections(sekcja).Suppress = true; }

// --- the bills --------------------------------------------------------------------------------

// An address on one line as the contracts write it: postcode, town, street and house number with
// "/" and the flat number; an empty part leaves no gap.
QString AdresLinia(const QString& kod, const QString& miejscowosc, const QString& ulica, const QString& dom,
                   const QString& lokal) {
    // dom "12" with lokal "3" gives "12/3", and either one alone stands by itself. Empty parts are
    // dropped before the join, so no double space appears.
    const QString numer = dom.isEmpty() ? lokal : lokal.isEmpty() ? dom : dom + u'/' + lokal;
    QStringList czesci;
    for (const QString& c : {kod, miejscowosc, ulica, numer})
        if (!c.isEmpty()) czesci << c;
    return czesci.join(u' ');
}

// The worker's name and address lines of the bill, made from the record's columns each time the
// bill's part is formatted: one line each, as the company's line above them.
void AdresWykonawcyZdarzenie(report::Report& rap) {
    // The handler runs each time Section4 is formatted and reads the displayed texts of the
    // current record, so each record gets its own lines.
    rap.OnFormat(QStringLiteral("Section4"), [](report::Report& r) {
        const auto t = [&](const char* n) { return r.Object(QString::fromLatin1(n)).DisplayText().trimmed(); };
        Krok([&] {
            r.Object(QStringLiteral("txtAdres"))
                .SetText(AdresLinia(t("kolKod"), t("kolMiejscowosc"), t("kolUlica"), t("kolNrdomu"), t("kolNrLokalu")));
        });
        Krok([&] {
            // Surname comes first. trimmed removes the space when one name part is empty, and ",
            // NIP: " is added only when a NIP is shown.
            QString linia = (t("kolNazwisko") + u' ' + t("kolImie")).trimmed();
            if (const QString nip = t("kolNIP"); !nip.isEmpty()) linia += QStringLiteral(", NIP: ") + nip;
            r.Object(QStringLiteral("txtWykonawca")).SetText(linia);
        });
    });
}

void RachunekStandardowy(report::Report& rap, const QString& name, const ParRapy& parRap, const QString&) {
    // Only rapDOKRS1 hides Section3; rapDOKRS2 keeps it.
    if (name == u"rapDOKRS1") Krok([&] { Ukryj(rap, QStringLiteral("Section3")); });
    Krok([&] {
        // With no amount, the words are made from dao::Null() rather than left unset.
        const auto kwota = KwotaDoWyplaty(parRap);
        rap.Object(QStringLiteral("txtSlownie"))
            .SetText(kwota ? core::KwotaSlownie(*kwota, QStringLiteral("zł"))
                           : core::KwotaSlownie(dao::Null(), QStringLiteral("zł")));
    });
    Krok([&] {
        // The warning does not stop the step, so the company line is still written.
        if (!FirmaJest()) ui::MsgBox(kBrakFirmy, ui::Buttons::Ok, ui::Icon::Warning);
        rap.Object(QStringLiteral("kolNazwaFirmy")).SetText(FirmaAdres());
    });
    Krok([&] {
        const auto indrum = Par(parRap, 1);
        const auto numer = Par(parRap, 2);
        QString linia;
        bool ok = false;
        if (indrum && numer) {
            // ParRap1 must read as a whole number, or the office line stays empty.
            const int klucz = indrum->toInt(&ok);
            if (ok) linia = UrzadRachunku(klucz, numer->toString());
        }
        rap.Object(QStringLiteral("txtUrzad")).SetText(linia);
    });
    Krok([&] { AdresWykonawcyZdarzenie(rap); });
    const struct {
        int parametr;
        const char* sekcja;
    } przelaczniki[] = {{1, "Section6"}, {2, "Section7"}, {3, "Section9"}, {4, "Section8"}};
    for (const auto& p : przelaczniki)
        Krok([&] {
            if (Parametr(p.parametr) == QStringLiteral("0")) Ukryj(rap, QString::fromLatin1(p.sekcja));
        });
    Krok([&] {
        // Parameter 5 equal to "1" puts a page break after Section3.
        if (Parametr(5) == QStringLiteral("1")) rap.Sections(QStringLiteral("Section3")).NewPageAfter = true;
    });
}

void RachunekWlasny(report::Report& rap, const QString& name, const ParRapy&, const QString&) {
    if (name == u"rapDOKRC1") Krok([&] { Ukryj(rap, QStringLiteral("Section3")); });
}

// --- the envelopes ----------------------------------------------------------------------------

constexpr float kTwipyNaMm = 56.69f;

// std::lround rounds halves away from zero, so 2954.5 becomes 2955.
int Twipy(double v) { return int(std::lround(v)); }

// Keeps an object on the paper: never left of its edge, never past its right edge.
void NaPapierze(const report::Report& rap, report::ReportObject& o) {
    // For a paper 10000 wide and an object 3000 wide, the right limit is 7000: Left 8000 becomes
    // 7000 and Left -50 becomes 0. An object wider than the paper gets a negative limit, which is
    // clamped to 0.
    const int prawa = int(rap.PaperSize().width()) - o.Width;
    o.Left = std::max(0, std::min(o.Left, std::max(0, prawa)));
}

int SzerokoscSekcji2(report::Report& rap) {
    const report::Section& s = rap.Sections(QStringLiteral("Section2"));
    // Section2's own width when positive, otherwise the printable width.
    return s.Width > 0 ? s.Width : rap.PrintableWidth();
}

void Koperta(report::Report& rap, const QString& name, const ParRapy&, const QString& mode) {
    const bool podglad = mode == kPodglad;
    // Runs first, so Section3's format handler is set before the layout steps.
    Krok([&] { KopertaZdarzenia(rap, name); });
    // 1. No margins.
    Krok([&] { rap.LeftMargin = 0; });
    Krok([&] { rap.RightMargin = 0; });
    Krok([&] { rap.TopMargin = 0; });
    Krok([&] { rap.BottomMargin = 0; });
    // 2. The outline shows in preview only.
    Krok([&] {
        if (!podglad) rap.Object(QStringLiteral("Box1")).Suppress = true;
    });
    // 3. A black address.
    Krok([&] { rap.Object(QStringLiteral("adrAdres")).TextColor = 0; });
    // 4. The envelope's size.
    Krok([&] {
        const auto format = Parametr(2);
        // Without parameter 2, Box1 keeps the template's size and the address keeps its font.
        if (!format) return;
        auto& box = rap.Object(QStringLiteral("Box1"));
        auto& adres = rap.Object(QStringLiteral("adrAdres"));
        // A4 fills Box1 to Section2's width and the usable height, with font 16. Any other code is
        // looked up in FormatyKopert, and an unknown code changes nothing.
        if (*format == u"A4") {
            Krok([&] { box.Width = SzerokoscSekcji2(rap) - box.Left; });
            Krok([&] { box.Height = Twipy(WysokoscUzytkowa(rap)) - box.Top; });
            adres.font.Size = 16;
            return;
        }
        for (const FormatKoperty& f : FormatyKopert()) {
            if (f.kod != *format) continue;
            // The format values are absolute edges, so the size is the edge less the box's own Top
            // or Left.
            box.Height = Twipy(f.wysokosc) - box.Top;
            box.Width = Twipy(f.szerokosc) - box.Left;
            adres.font.Size = f.rozmiar;
            return;
        }
    });
    // 5. The address block at half the height and a third of the width.
    Krok([&] {
        auto& box = rap.Object(QStringLiteral("Box1"));
        auto& adres = rap.Object(QStringLiteral("adrAdres"));
        // For a #10 box (bottom 5940, right 13680) the address gets Top 2970, Left 4560 and Width
        // lround(13680·2/3.4) = 8047. Its Height is saved first and set again.
        const double dol = box.Bottom(), prawa = box.Right();
        const int wysokosc = adres.Height;
        adres.Top = Twipy(dol / 2);
        adres.Height = wysokosc;
        adres.Left = Twipy(prawa / 3);
        adres.Width = Twipy(prawa * 2 / 3.4);
    });
    // 6. Where the envelope lies in the paper path.
    float przesuniecie = 0;
    Krok([&] {
        const auto podawanie = Parametr(3);
        // Only "C" and "P" move anything; any other value leaves the shift at 0.
        if (!podawanie || (*podawanie != u"C" && *podawanie != u"P")) return;
        const float h = float(rap.Object(QStringLiteral("Box1")).Bottom());
        const float p = WysokoscUzytkowa(rap);
        // With the zero margins of step 1 the usable height is about 11848.8. A 5940 box then
        // shifts by 2954.4 for "C" (centred) or 5908.8 for "P", and a negative shift is clamped to
        // 0.
        przesuniecie = *podawanie == u"C" ? (p - h) / 2 : p - h;
        if (przesuniecie < 0) przesuniecie = 0;
        rap.Object(QStringLiteral("adrAdres")).Top += Twipy(przesuniecie);
    });
    // 7. The print direction.
    float dx = 0;
    Krok([&] {
        // Only "K" moves the address right by the gap between Box1's right edge and Section2's
        // width, keeping it on the paper.
        if (Parametr(4) != QStringLiteral("K")) return;
        dx = float(SzerokoscSekcji2(rap) - rap.Object(QStringLiteral("Box1")).Right());
        auto& adres = rap.Object(QStringLiteral("adrAdres"));
        adres.Left += Twipy(dx);
        NaPapierze(rap, adres);
    });
    // 8. The sender's data.
    Krok([&] {
        const QString nadawca = Parametr(5).value_or(QString());
        const QStringList naglowki{QStringLiteral("nagRap1"), QStringLiteral("nagRap2"), QStringLiteral("nagRap3")};
        float mm = 0;
        Krok([&] {
            const auto p6 = Parametr(6);
            // The comma is replaced so "12,5" reads as 12.5 in the C locale; an unreadable text
            // reads as 0. 10 mm becomes lround(566.9) = 567 twips.
            if (p6) mm = float(QLocale::c().toDouble(QString(*p6).replace(u',', u'.')));
        });
        const int przesuniecieMm = Twipy(mm * kTwipyNaMm);
        // "N": the header lines take the logo's place, shifted by the feed, the direction and the
        // millimetre offset, and the logo is hidden. "L": the logo and the lines are shifted
        // together. Any other value, including none, hides the whole sender block.
        if (nadawca == u"N") {
            for (const QString& n : naglowki) Krok([&] { rap.Object(n).Top += Twipy(przesuniecie); });
            // With the logo already hidden (none stored) the lines stand in its place.
            int logo = 0;
            Krok([&] {
                const auto& pic = rap.Object(QStringLiteral("picLogo"));
                // The logo's width is subtracted only while the logo is visible.
                if (!pic.Suppress) logo = pic.Width;
            });
            for (const QString& n : naglowki)
                Krok([&] {
                    auto& o = rap.Object(n);
                    o.Left = o.Left - logo + Twipy(dx) + przesuniecieMm;
                    NaPapierze(rap, o);
                });
            Krok([&] { rap.Object(QStringLiteral("picLogo")).Suppress = true; });
        } else if (nadawca == u"L") {
            for (const QString& n : QStringList{QStringLiteral("picLogo")} + naglowki)
                Krok([&] {
                    auto& o = rap.Object(n);
                    o.Top += Twipy(przesuniecie);
                    o.Left += Twipy(dx) + przesuniecieMm;
                    NaPapierze(rap, o);
                });
        } else {
            for (const QString& n : QStringList{QStringLiteral("picLogo")} + naglowki)
                Krok([&] { rap.Object(n).Suppress = true; });
        }
    });
    // 9. In preview the outline shows where the envelope lies.
    Krok([&] {
        // The box moves only in preview; when printing it was suppressed in step 2.
        if (!podglad) return;
        auto& box = rap.Object(QStringLiteral("Box1"));
        box.Top += Twipy(przesuniecie);
        box.Left += Twipy(dx);
    });
}

}  // namespace

const QList<FormatKoperty>& FormatyKopert() {
    // Sizes in inches times 1440: #10 gives a bottom of 5940 and a right edge of 13680.
    static const QList<FormatKoperty> formaty{
        {QStringLiteral("#10"), 4.125 * 1440, 9.5 * 1440, 13}, {QStringLiteral("DL"), 4.33 * 1440, 8.66 * 1440, 12},
        {QStringLiteral("B5"), 6.93 * 1440, 9.84 * 1440, 14},  {QStringLiteral("C5"), 6.37 * 1440, 8.98 * 1440, 14},
        {QStringLiteral("C6"), 4.49 * 1440, 6.37 * 1440, 12},  {QStringLiteral("B0"), 5.19 * 1440, 8.66 * 1440, 14},
    };
    return formaty;
}

float WysokoscUzytkowa(const report::Report& rap) {
    // 209 mm is 209/25.4 inches, which is about 11848.8 twips before the margins are taken off.
    return float(209.0 / 25.4 * 1440) - float(rap.TopMargin) - float(rap.BottomMargin);
}

std::optional<dao::Currency> KwotaDoWyplaty(const ParRapy& parRap) {
    if (const auto p3 = Par(parRap, 3)) {
        try {
            // A ParRap3 that throws while converting falls through to the stored amount.
            if (auto k = dao::ToCurrency(*p3)) return k->rounded(2);
        } catch (const std::exception&) {
        }
    }
    const auto indrum = Par(parRap, 1);
    const auto numer = Par(parRap, 2);
    const auto& db = session::state().BazaDanych;
    // Any missing value, or no open database, gives nothing.
    if (!indrum || !numer || !db || !db->IsOpen()) return std::nullopt;
    std::optional<dao::Currency> kwota;
    try {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT WartNetto FROM umrch WHERE Indrum = ? And Numer = ?"),
                                    dao::RecordsetType::Snapshot, {*indrum, numer->toString()});
        try {
            // No row gives nothing. The inner catch keeps conversion errors from skipping Close.
            if (!rs->IsEOF()) kwota = dao::ToCurrency(rs->Get(0));
            if (kwota) kwota = kwota->rounded(2);
        } catch (const std::exception&) {
        }
        rs->Close();
    } catch (const std::exception& e) {
        // Other errors give nothing; a busy file in the reading step is rethrown.
        if (core::FileBusyInStep(e)) throw;
    }
    return kwota;
}

// Steps through every record to read the key. Values 7, 3, 7 and a non-number give [7, 3], and the
// current record is reset to -1 afterwards.
QList<int> KluczeRekordow(report::Report& rap, const QString& pole) {
    QList<int> klucze;
    if (!rap.HasObject(pole)) return klucze;
    QSet<int> byly;
    for (int i = 0; i < rap.RecordCount(); ++i) {
        rap.SetCurrentRecord(i);
        bool ok = false;
        const int klucz = rap.Object(pole).Value().toInt(&ok);
        if (ok && !byly.contains(klucz)) {
            byly.insert(klucz);
            klucze << klucz;
        }
    }
    rap.SetCurrentRecord(-1);
    return klucze;
}

void KopertaZdarzenia(report::Report& rap, const QString& name) {
    // Only rapKOBIO2 reads tax offices. They are fetched once here, and the hash is copied into
    // the handler.
    const bool urzad = name == u"rapKOBIO2";
    // Every row's tax office, read with the printout (KluczeRekordow).
    QHash<int, QString> urzedy;
    if (urzad)
        for (const int indbio : KluczeRekordow(rap, QStringLiteral("fldIndbio"))) urzedy.insert(indbio, UrzadKoperta(indbio));
    rap.OnFormat(QStringLiteral("Section3"), [urzad, urzedy](report::Report& r) {
        Krok([&] {
            // picLogo is set only when the report holds a logo.
            if (!r.Logo.isNull()) r.Object(QStringLiteral("picLogo")).SetPicture(r.Logo);
        });
        if (!urzad) {
            // The contractor's address from the row: name; street and house number; postcode, town.
            Krok([&] {
                auto t = [&](const char* n) { return r.Object(QString::fromLatin1(n)).DisplayText(); };
                const QString crlf = QStringLiteral("\r\n");
                r.Object(QStringLiteral("adrAdres"))
                    .SetText(t("fldNazwiskoImie") + crlf + t("fldUlica") + u' ' + t("fldNrdom") + crlf + t("fldKod") +
                             u' ' + t("fldMiejscowosc"));
            });
            return;
        }
        Krok([&] {
            bool ok = false;
            const int indbio = r.Object(QStringLiteral("fldIndbio")).Value().toInt(&ok);
            if (!ok) return;
            // A key not in the hash writes an empty address.
            r.Object(QStringLiteral("adrAdres")).SetText(urzedy.value(indbio));
        });
    });
}

const QList<Rodzina>& Rodziny() {
    // The first family listing a name wins, so a name placed in two families runs only the first.
    // rapUMNOT1 shares Miesieczne with rapUMMSC1.
    static const QList<Rodzina> rodziny{
        {{QStringLiteral("rapDOKRS1"), QStringLiteral("rapDOKRS2")}, RachunekStandardowy},
        {{QStringLiteral("rapDOKRC1")}, RachunekWlasny},
        // The lists and statements (listy.cpp).
        {{QStringLiteral("rapUMUMO1"), QStringLiteral("rapUMUMO2"), QStringLiteral("rapUMUMO3")}, nullptr, ListaUmow},
        {{QStringLiteral("rapRPRCH1"), QStringLiteral("rapRPRCH2"), QStringLiteral("rapRPRCH3")}, RachunkiWgDokumentow},
        {{QStringLiteral("rapUMRCH1"), QStringLiteral("rapUMRCH2"), QStringLiteral("rapUMRCH3")}, nullptr, ListaRachunkow},
        {{QStringLiteral("rapUMBIO1")}, UmowyWgPracownikow},
        {{QStringLiteral("rapWIBIO1")}, Oswiadczenie},
        {{QStringLiteral("rapUMMSC1")}, Miesieczne},
        {{QStringLiteral("rapUMROK1")}, Roczne},
        {{QStringLiteral("rapUMNOT1")}, Miesieczne},
        {{QStringLiteral("rapSWBIO5")}, UrzedySkarbowe},
        {{QStringLiteral("rapKOBIO1"), QStringLiteral("rapKOBIO2")}, Koperta},
        {NazwyPit4(), DeklaracjaMiesieczna},
        {NazwyPit8A(), DeklaracjaMiesieczna},
        {NazwyPit11(), DeklaracjaRoczna},
    };
    return rodziny;
}

bool RapFieldsSet(report::Report& rap, const QString& name, const ParRapy& parRap, const QString& mode,
                  const QString& masSzab) {
    for (const Rodzina& r : Rodziny()) {
        if (!r.nazwy.contains(name, Qt::CaseSensitive)) continue;
        try {
            // galazKodu gets masSzab where galaz gets the mode. A family with neither does
            // nothing, and true is returned.
            if (r.galazKodu) r.galazKodu(rap, name, parRap, masSzab);
            else if (r.galaz) r.galaz(rap, name, parRap, mode);
        } catch (const WydrukPrzerwany& p) {
            ui::MsgBox(p.tekst, ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        } catch (const std::exception& e) {
            if (core::FileBusyInStep(e)) throw;  // the printout's reading step tells it
        }
        return true;
    }
    // A name of no family leaves the template untouched and counts as success.
    return true;
}

}  // namespace declarations
