// The document printouts rendered through the print dialog's run from the demo company and read
// back from the PDF the mail path writes: envelopes, the bill with its own text, the standard bill
// with long company and office names.
#include "reports/flow/druk.h"
#include "reports/rapPrint.h"
#include "support/dlugaoperacja.h"

#include <optional>

#include <QStringList>

namespace {

using reports::rapPrint;

class RenderTest : public rtest::DrukTest {
protected:
    // The printout of the contractor list's document page, template `szablon`, range `zakres`
    // ("Z": the contractor `indbio`; "W": every one): the PDF written.
    QString Koperty(const QString& szablon, const QString& zakres, qint32 indbio = 0) {
        core::PrintRequest r{QStringLiteral("WIBIO"), QStringLiteral("SWBIO"),
                             QStringLiteral("Wydruk - Pracownicy (Wykonawcy)")};
        if (indbio > 0) r.ParRap[0] = QString::number(indbio);
        rapPrint& o = Otworz(r, szablon);
        o.UstawListe(&kontrahenci_);
        EXPECT_TRUE(Parametr(o, QStringLiteral("Zakres drukowania"), zakres));
        return Wyslij(o);
    }
    // A contractor's address lines as the envelope holds them (house/flat), blanks normalised.
    QString Adres(qint32 indbio) {
        auto t = [&](const char* kolumna) {
            return Wartosc(QStringLiteral("SELECT IFNULL(%1, '') FROM swbio WHERE Indbio = ?").arg(QLatin1String(kolumna)),
                           {indbio})
                .toString();
        };
        const QString lokal = t("Nrlokalu");
        const QString dom = lokal.isEmpty() ? t("Nrdomu") : t("Nrdomu") + u'/' + lokal;
        return (t("Nazwisko") + u' ' + t("Imie") + u' ' + t("Ulica") + u' ' + dom + u' ' + t("Kod") + u' ' + t("Miejscowosc"))
            .simplified();
    }
    QList<qint32> Kontrahenci() {
        QList<qint32> k;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Indbio FROM swbio ORDER BY Indbio"),
                                     dao::RecordsetType::ForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) k << rs->Get(0).toInt();
        rs->Close();
        return k;
    }

    rtest::ListaKontrahentow kontrahenci_;
};

TEST_F(RenderTest, ContractorEnvelopesOnePerPage) {
    const QList<qint32> wszyscy = Kontrahenci();
    ASSERT_GE(wszyscy.size(), 2);
    struct Przypadek {
        const char* zakres;
        QList<qint32> kto;
    };
    const Przypadek przypadki[] = {{"W", wszyscy}, {"Z", {wszyscy[1]}}};
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.zakres);
        const QString pdf = Koperty(QStringLiteral("rapKOBIO1"), QString::fromLatin1(p.zakres), wszyscy[1]);
        ASSERT_FALSE(pdf.isEmpty());
        ASSERT_EQ(testsupport::PdfPageCount(pdf), p.kto.size());
        QStringList strony;
        for (int s = 1; s <= p.kto.size(); ++s) strony << testsupport::PdfText(pdf, s, s);
        // Each contractor's whole address on exactly one page.
        for (const qint32 k : p.kto) {
            const QString adres = Adres(k);
            int ile = 0;
            for (const QString& s : strony) ile += s.contains(adres) ? 1 : 0;
            EXPECT_EQ(ile, 1) << adres.toStdString() << "\n" << strony.join(u'\n').toStdString();
        }
    }
}

TEST_F(RenderTest, TaxOfficeEnvelopeWithAndWithoutAFlatNumber) {
    const qint32 indbio = Kontrahenci().value(0);
    const qint32 indusk = Wartosc(QStringLiteral("SELECT Indusk FROM swbio WHERE Indbio = ?"), {indbio}).toInt();
    struct Przypadek {
        QVariant lokal;
        QString ulica;  // the second line
    };
    const Przypadek przypadki[] = {
        {QVariant(), QStringLiteral("Wąwozowa 28")},
        {QStringLiteral("5"), QStringLiteral("Wąwozowa 28/5")},
        {QStringLiteral("12A"), QStringLiteral("Wąwozowa 28/12A")},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.ulica.toStdString());
        db().Execute(QStringLiteral("UPDATE swusk SET Nazwa = 'Urząd Skarbowy Warszawa-Ursynów', Kod = '02-797', "
                                    "Miejscowosc = 'Warszawa', Ulica = 'Wąwozowa', NrDomu = '28', NrLokalu = ? "
                                    "WHERE Indusk = ?"),
                     {p.lokal.isValid() ? dao::Value(p.lokal) : dao::Null(), indusk});
        const QString pdf = Koperty(QStringLiteral("rapKOBIO2"), QStringLiteral("Z"), indbio);
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(testsupport::PdfPageCount(pdf), 1);
        const QString tekst = testsupport::PdfText(pdf);
        EXPECT_TRUE(tekst.contains(QStringLiteral("Urząd Skarbowy Warszawa-Ursynów ") + p.ulica +
                                   QStringLiteral(" 02-797 Warszawa")))
            << tekst.toStdString();
    }
}

// The envelope's pages drawn while another user's long operation holds the whole file, its rows
// and fields read before he came: the envelope shows the tax office that was read, not an empty
// address.
TEST_F(RenderTest, ATaxOfficeEnvelopeDrawnOnAFileHeldWholeShowsTheOfficeItRead) {
    const qint32 indbio = Kontrahenci().value(0);
    const QString urzad = Wartosc(QStringLiteral("SELECT swusk.Nazwa FROM swusk, swbio WHERE swusk.Indusk = swbio.Indusk "
                                                 "AND swbio.Indbio = ?"),
                                  {indbio})
                              .toString();
    ASSERT_FALSE(urzad.isEmpty());
    // The envelope's fields, then the other user, before its pages are drawn.
    std::optional<testsupport::DlugaOperacja> inny;
    reports::RapFieldsHandler& pola = reports::RapFieldsTable()[QStringLiteral("rapKOBIO2")];
    const reports::RapFieldsHandler wlasne = pola;
    pola = [&](rapPrint& o, report::Report& r, const QString& s, const QString& m) {
        const bool dalej = wlasne(o, r, s, m);
        inny.emplace(path_);
        EXPECT_TRUE(inny->trzyma());
        return dalej;
    };
    const QString pdf = Koperty(QStringLiteral("rapKOBIO2"), QStringLiteral("Z"), indbio);
    inny.reset();
    pola = wlasne;
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(testsupport::PdfText(pdf).simplified().contains(urzad)) << testsupport::PdfText(pdf).toStdString();
}

TEST_F(RenderTest, BillWithItsOwnTextAndTheContract) {
    const QString trescRachunku = QStringLiteral("Rachunek za projekt wnętrz biura, etap pierwszy.");
    db().Execute(QStringLiteral("UPDATE umrch SET RachTresc = ? WHERE Indrum = ? And Numer = '1/05/2024'"),
                 {trescRachunku, rejestr1});
    struct Przypadek {
        const char* szablon;
        bool umowa;  // the contract text comes first
    };
    const Przypadek przypadki[] = {{"rapDOKRC1", false}, {"rapDOKRC2", true}};
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        core::PrintRequest r{QStringLiteral("DOKRC"), QString(), QStringLiteral("Drukuj - Rachunek")};
        r.ParRap[0] = rejestr1;
        r.ParRap[1] = QStringLiteral("1/05/2024");
        const QString pdf = Wyslij(Otworz(r, QString::fromLatin1(p.szablon)));
        ASSERT_FALSE(pdf.isEmpty());
        const QString tekst = testsupport::PdfText(pdf);
        EXPECT_TRUE(tekst.contains(trescRachunku)) << tekst.toStdString();
        EXPECT_EQ(tekst.contains(kTrescUmowy), p.umowa) << tekst.toStdString();
        if (p.umowa) {
            EXPECT_LT(tekst.indexOf(kTrescUmowy), tekst.indexOf(trescRachunku));
        }
    }
}

// A company or office name longer than its line takes more lines and pushes what stands below it
// down: the whole name reads in one piece and the next label follows it.
TEST_F(RenderTest, LongCompanyAndOfficeNamesGrowDown) {
    const QString firma = QStringLiteral("Pracownia Projektowa Lumen Spółka z ograniczoną odpowiedzialnością, "
                                         "Oddział Architektury Wnętrz i Projektowania Przestrzeni Biurowych");
    const QString urzad = QStringLiteral("Drugi Mazowiecki Urząd Skarbowy w Warszawie, Wydział Obsługi Podatników "
                                         "Rozliczających Przychody z Umów Cywilnoprawnych i Działalności Wykonywanej Osobiście");
    const QString krotkaFirma = QStringLiteral("Pracownia Projektowa Lumen Sp. z o.o.");
    const QString krotkiUrzad = QStringLiteral("Urząd Skarbowy Warszawa-Ursynów");
    const qint32 indbio =
        Wartosc(QStringLiteral("SELECT Indbio FROM umumo WHERE Indrum = ? And Numer = '1/05/2024'"), {rejestr1}).toInt();
    const qint32 indusk = Wartosc(QStringLiteral("SELECT Indusk FROM swbio WHERE Indbio = ?"), {indbio}).toInt();
    struct Przypadek {
        bool dlugaFirma, dlugiUrzad;
    };
    const Przypadek przypadki[] = {{true, false}, {false, true}, {true, true}};
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.dlugaFirma << p.dlugiUrzad);
        const QString f = p.dlugaFirma ? firma : krotkaFirma;
        const QString u = p.dlugiUrzad ? urzad : krotkiUrzad;
        db().Execute(QStringLiteral("UPDATE dbfir SET Nazwa = ?"), {f});
        db().Execute(QStringLiteral("UPDATE swusk SET Nazwa = ? WHERE Indusk = ?"), {u, indusk});
        const QString pdf = Wyslij(Otworz(Rachunek(QStringLiteral("1/05/2024"), {"0", "1", "0", "0", "0"}),
                                          QStringLiteral("rapDOKRS1")));
        ASSERT_FALSE(pdf.isEmpty());
        const QString tekst = testsupport::PdfText(pdf);
        EXPECT_EQ(testsupport::PdfPageCount(pdf), 1);
        EXPECT_TRUE(tekst.contains(QStringLiteral("Zleceniodawca: ") + f)) << tekst.toStdString();
        EXPECT_TRUE(tekst.contains(QStringLiteral("Urząd skarbowy: ") + u)) << tekst.toStdString();
        // Nothing drawn over the names: the company line ends above the contractor's label, the
        // office line (its last word the house number) above the bill's first line.
        const QList<Slowo> slowa = Slowa(pdf);
        auto pole = [&](const QString& w) {
            for (const Slowo& s : slowa)
                if (s.tekst == w) return s.pole;
            return QRectF();
        };
        const QRectF koniecFirmy = pole(QStringLiteral("154/8"));  // the company line ends with the address
        const QRectF wykonawca = pole(QStringLiteral("Wykonawca:"));
        const QRectF koniecUrzedu = pole(QStringLiteral("28"));
        const QRectF rachunek = pole(QStringLiteral("Wartość"));
        ASSERT_FALSE(koniecFirmy.isNull() || wykonawca.isNull() || koniecUrzedu.isNull() || rachunek.isNull());
        EXPECT_LE(koniecFirmy.bottom(), wykonawca.top() + 0.5);
        EXPECT_LE(koniecUrzedu.bottom(), rachunek.top() + 0.5);
    }
}

// The worker's address prints as one line, as the contracts write it, whatever parts it has.
TEST_F(RenderTest, TheWorkersAddressIsOneLine) {
    const qint32 indbio =
        Wartosc(QStringLiteral("SELECT Indbio FROM umumo WHERE Indrum = ? And Numer = '1/05/2024'"), {rejestr1}).toInt();
    const struct {
        const char *kod, *miejscowosc, *ulica, *dom, *lokal, *linia;
    } przypadki[] = {
        {"31-042", "Kraków", "Floriańska", "12", "3", "Adres: 31-042 Kraków Floriańska 12/3 Urząd"},
        {"31-042", "Kraków", "Floriańska", "12", "", "Adres: 31-042 Kraków Floriańska 12 Urząd"},
        {"34-400", "Ostrowsko", "", "45", "", "Adres: 34-400 Ostrowsko 45 Urząd"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.linia);
        const auto pusty = [](const char* t) { return *t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
        db().Execute(QStringLiteral("UPDATE swbio SET Kod = ?, Miejscowosc = ?, Ulica = ?, Nrdomu = ?, Nrlokalu = ? "
                                    "WHERE Indbio = ?"),
                     {pusty(p.kod), pusty(p.miejscowosc), pusty(p.ulica), pusty(p.dom), pusty(p.lokal), indbio});
        const QString pdf = Wyslij(Otworz(Rachunek(QStringLiteral("1/05/2024"), {"0", "1", "0", "0", "0"}),
                                          QStringLiteral("rapDOKRS1")));
        ASSERT_FALSE(pdf.isEmpty());
        const QString tekst = testsupport::PdfText(pdf);
        EXPECT_TRUE(tekst.contains(QString::fromUtf8(p.linia))) << tekst.toStdString();
    }
}

// The five switches of the standard bill, given by the caller as the bill form gives them: which
// parts the printout holds, and the page break after the contract only when there is one.
TEST_F(RenderTest, StandardBillSwitchesChooseItsParts) {
    const QString potwierdzenie = QStringLiteral("Potwierdzenie wykonania pracy");
    const QString rachunek = QStringLiteral("Do wypłaty");
    const QString wyplata = QStringLiteral("Potwierdzenie wypłaty");
    const QString oswiadczenie = QStringLiteral("Oświadczam, że dane");
    struct Przypadek {
        const char* szablon;
        QStringList przelaczniki;
        QStringList widac;
        int strony;
    };
    const Przypadek przypadki[] = {
        {"rapDOKRS2", {"1", "1", "1", "1", "1"}, {kTrescUmowy, potwierdzenie, rachunek, wyplata, oswiadczenie}, 2},
        {"rapDOKRS2", {"1", "1", "1", "1", "0"}, {kTrescUmowy, potwierdzenie, rachunek, wyplata, oswiadczenie}, 1},
        {"rapDOKRS1", {"1", "1", "1", "1", "1"}, {potwierdzenie, rachunek, wyplata, oswiadczenie}, 1},
        {"rapDOKRS1", {"0", "1", "0", "1", "0"}, {rachunek, oswiadczenie}, 1},
        {"rapDOKRS1", {"1", "0", "1", "0", "0"}, {potwierdzenie, wyplata}, 1},
        {"rapDOKRS1", {"0", "0", "0", "0", "1"}, {}, 1},
    };
    const QStringList czesci{kTrescUmowy, potwierdzenie, rachunek, wyplata, oswiadczenie};
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.szablon << " " << p.przelaczniki.join(u',').toStdString());
        const QString pdf =
            Wyslij(Otworz(Rachunek(QStringLiteral("1/05/2024"), p.przelaczniki), QString::fromLatin1(p.szablon)));
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(testsupport::PdfPageCount(pdf), p.strony);
        const QString tekst = testsupport::PdfText(pdf);
        EXPECT_TRUE(tekst.contains(QStringLiteral("1/05/2024")));
        for (const QString& c : czesci) EXPECT_EQ(tekst.contains(c), p.widac.contains(c)) << c.toStdString();
    }
}

}  // namespace
