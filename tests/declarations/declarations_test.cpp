/*
 * Checks the declarations code against demo data: the lookups that read offices, documents and the
 * company address, and RapFieldsSet filling and shaping report templates (bill sections, the
 * amount in words, the envelope layout), up to PDF output. The fixture resets core, session and
 * reports state, installs a scripted responder and builds demo data for a fixed date. It then adds
 * one contract and one bill whose number contains an apostrophe. Parametry fills the global
 * parameter list from index 1, and Szablon loads a named template. The Lista, Siatka and Okno
 * classes give RapSqlGet a print window with a report code and ParRap values.
 */
#include "core/database.h"
#include "core/state.h"
#include "declarations/fields.h"
#include "declarations/lookups.h"
#include "fundor/fundor.h"
#include "platform/report/report.h"
#include "platform/ui/scripted.h"
#include "reports/parameters.h"
#include "reports/printdialog.h"
#include "reports/queries.h"
#include "reports/state.h"
#include "session/session.h"
#include "support/support.h"

#include <gtest/gtest.h>


#include <cmath>

using namespace declarations;

namespace {

class DeclarationsTest : public ::testing::Test {
protected:
    // The state is reset before the responder is installed. install returns the previous
    // responder, which TearDown puts back. rejestr_ is the lowest register, and both inserted rows
    // use it.
    void SetUp() override {
        core::ResetState();
        session::ResetState();
        reports::ResetState();
        registry_ = std::make_unique<testsupport::PrivateRegistry>(dir_);
        user_ = std::make_shared<ui::ScriptedResponder>();
        previous_ = ui::install(user_);
        const QString path = dir_.file(QStringLiteral("firma.db"));
        fundor::AddDemoData(path, QString(), QDate(2024, 6, 15));
        ASSERT_TRUE(core::BaseConnect(path, QString()));
        rejestr_ = Wartosc(QStringLiteral("SELECT MIN(Indrum) FROM swrum")).toInt();
        const QVariant umowa = Wartosc(QStringLiteral("SELECT MIN(Indumo) FROM swumo"));
        // A contract for register rejestr_ with gross 1800 for June 2024. The document tests print
        // its number and its text.
        db().Execute(QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, Przedmiot, "
                                    "Dataod, Datado, Dniplat, miesiac, rok, wskzam, UmoTresc) VALUES (?, 'U/1/2024', ?, "
                                    "?, ?, 1, 'Projekt', ?, ?, 14, 6, 2024, 0, 'Treść umowy zlecenia')"),
                     {rejestr_, QDateTime(QDate(2024, 6, 1), QTime()), umowa,
                      QVariant::fromValue(dao::Currency::fromText(u"1800")), QDateTime(QDate(2024, 6, 1), QTime()),
                      QDateTime(QDate(2024, 6, 30), QTime())});
        // The bill's number, R/1'A, carries an apostrophe to show that lookups bind values. Its
        // net 1455,48 is the amount the tests expect spelled out.
        db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, WartNetto, PIT, "
                                    "miesiac, Rok, wskzam, Indfpl) VALUES (?, ?, ?, 'RACH', 'U/1/2024', ?, ?, 'PIT-4', 6, "
                                    "2024, 0, (SELECT MIN(Indfpl) FROM swfpl))"),
                     {rejestr_, QStringLiteral("R/1'A"), QDateTime(QDate(2024, 6, 30), QTime()),
                      QVariant::fromValue(dao::Currency::fromText(u"1800")),
                      QVariant::fromValue(dao::Currency::fromText(u"1455,48"))});
    }
    // Disconnect first, then restore the responder and reset state; the private registry goes
    // last.
    void TearDown() override {
        core::BaseDisconnect();
        ui::install(previous_);
        core::ResetState();
        session::ResetState();
        reports::ResetState();
        dao::DBEngine::CloseAllWorkspaces();
        registry_.reset();
    }
    dao::Database& db() { return *session::state().BazaDanych; }
    // The first column of the first row, or a null QVariant when there are no rows. The recordset
    // is closed so the open-recordset count can drop back to zero.
    QVariant Wartosc(const QString& sql) {
        auto rs = db().OpenRecordset(sql, dao::RecordsetType::ForwardOnly);
        const QVariant v = rs->IsEOF() ? QVariant() : rs->Get(0);
        rs->Close();
        return v;
    }
    // Report parameters 1..n with these values.
    static void Parametry(const QStringList& wartosci) {
        QList<reports::RapParametr> t{reports::RapParametr{}};
        for (const QString& w : wartosci) {
            reports::RapParametr p;
            p.Wartosc = w.isNull() ? dao::Null() : dao::Value(w);
            t << p;
        }
        reports::RapParametry() = t;
    }
    static std::unique_ptr<report::Report> Szablon(const QString& name) {
        auto r = std::make_unique<report::Report>();
        r->Load(QStringLiteral(ZELMOR_TEMPLATES), name);
        return r;
    }

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::PrivateRegistry> registry_;
    std::shared_ptr<ui::ScriptedResponder> user_;
    std::shared_ptr<ui::Responder> previous_;
    int rejestr_ = 0;
};

// Collapses whitespace so that amount-in-words comparisons ignore line breaks and double spaces.
QString Normalnie(QString s) { return s.simplified(); }

TEST_F(DeclarationsTest, LookupsReadTheDatabaseWithBoundValues) {
    const QString ursynow = QStringLiteral("Urząd Skarbowy Warszawa-Ursynów, 02-797 Warszawa, Wąwozowa 28");
    const struct {
        const char* opis;
        QString wynik;
        QString oczekiwany;
    } przypadki[] = {
        {"office name", UrzadNazwa(1), QStringLiteral("Urząd Skarbowy Warszawa-Ursynów")},
        {"office name, Null key", UrzadNazwa(dao::Null()), QString()},
        {"document 1", DokumentRodzaj(1), QStringLiteral("Dowód osobisty")},
        {"document, Null key", DokumentRodzaj(dao::Null()), QString()},
        {"document, no worker", DokumentRodzaj(999), QString()},
        {"company", FirmaAdres(), QStringLiteral("Pracownia Projektowa Lumen Sp. z o.o., 02-797 Warszawa, Nowoursynowska 154/8")},
        {"worker's office", UrzadPracownika(1), ursynow},
        {"no worker", UrzadPracownika(999), QString()},
        {"company's office", UrzadFirmy(), ursynow},
        {"bill with an apostrophe", UrzadRachunku(rejestr_, QStringLiteral("R/1'A")), ursynow},
        {"no such bill", UrzadRachunku(rejestr_, QStringLiteral("R/1' OR '1'='1")), QString()},
        {"envelope", UrzadKoperta(1),
         QStringLiteral("Urząd Skarbowy Warszawa-Ursynów\r\nWąwozowa 28\r\n02-797 Warszawa")},
    };
    for (const auto& p : przypadki) EXPECT_EQ(p.wynik, p.oczekiwany) << p.opis;

    // Document kind "2" resolves to "Paszport", while "3" resolves to nothing.
    db().Execute(QStringLiteral("UPDATE swbio SET DokRodzaj = '2' WHERE Indbio = 2"));
    db().Execute(QStringLiteral("UPDATE swbio SET DokRodzaj = '3' WHERE Indbio = 3"));
    EXPECT_EQ(DokumentRodzaj(2), QStringLiteral("Paszport"));
    EXPECT_EQ(DokumentRodzaj(3), QString());

    // The office line's shape with missing columns.
    db().Execute(QStringLiteral("UPDATE swusk SET Kod = NULL, Ulica = NULL, Nrdomu = NULL WHERE Indusk = 2"));
    EXPECT_EQ(UrzadPracownika(2), QStringLiteral("Urząd Skarbowy w Pruszkowie, Pruszków,"));
    db().Execute(QStringLiteral("UPDATE swusk SET Miejscowosc = NULL WHERE Indusk = 2"));
    EXPECT_EQ(UrzadPracownika(2), QStringLiteral("Urząd Skarbowy w Pruszkowie"));
    db().Execute(QStringLiteral("UPDATE swusk SET NrLokalu = '5', Ulica = NULL WHERE Indusk = 3"));
    // With no street but a premises number, the envelope's second line reads " 20/5".
    EXPECT_EQ(UrzadKoperta(3), QStringLiteral("Pierwszy Urząd Skarbowy w Krakowie\r\n 20/5\r\n31-148 Kraków"));
    // Every lookup above closed its recordset.
    EXPECT_EQ(db().OpenRecordsetCount(), 0);
}

// Each case gives the name passed to RapFieldsSet, flags for parameters 1 to 5, the sections that
// must be hidden, and whether Section3 is followed by a new page. All "1" hides nothing; all "0"
// under rapDOKRS1 hides all five sections.
TEST_F(DeclarationsTest, StandardBillSwitchesHideTheirSections) {
    const struct {
        const char* name;
        QStringList flagi;
        QStringList ukryte;
        bool nowaStrona;
    } przypadki[] = {
        {"rapDOKRS2", {"1", "1", "1", "1", "1"}, {}, true},
        {"rapDOKRS1", {"0", "0", "0", "0", "0"}, {"Section3", "Section6", "Section7", "Section9", "Section8"}, false},
        {"rapDOKRS2", {"0", "1", "1", "1", "0"}, {"Section6"}, false},
        {"rapDOKRS2", {"1", "0", "1", "1", ""}, {"Section7"}, false},
        {"rapDOKRS2", {"1", "1", "0", "1", "1"}, {"Section9"}, true},
        {"rapDOKRS2", {"1", "1", "1", "0", "1"}, {"Section8"}, true},
        {"rapDOKRS1", {"", "x", "1", "1", "1"}, {"Section3"}, true},
    };
    for (const auto& p : przypadki) {
        Parametry(p.flagi);
        // The rapDOKRS1 template is always loaded, so only the name passed decides which switches
        // apply.
        auto r = Szablon(QStringLiteral("rapDOKRS1"));
        RapFieldsSet(*r, QString::fromLatin1(p.name), {rejestr_, QStringLiteral("R/1'A"), QStringLiteral("1 455,48")},
                     kDrukuj);
        for (const QString s : {"Section3", "Section6", "Section7", "Section8", "Section9"})
            EXPECT_EQ(r->Sections(s).Suppress, p.ukryte.contains(s)) << p.name << " " << p.flagi.join(',').toStdString()
                                                                        << " " << s.toStdString();
        EXPECT_EQ(r->Sections(QStringLiteral("Section3")).NewPageAfter, p.nowaStrona);
        EXPECT_EQ(Normalnie(r->Object(QStringLiteral("txtSlownie")).Text()),
                  Normalnie(QStringLiteral("jeden tysiąc czterysta pięćdziesiąt pięć 48/100 zł")));
        EXPECT_EQ(r->Object(QStringLiteral("kolNazwaFirmy")).Text(),
                  QStringLiteral("Pracownia Projektowa Lumen Sp. z o.o., 02-797 Warszawa, Nowoursynowska 154/8"));
        EXPECT_EQ(r->Object(QStringLiteral("txtUrzad")).Text(),
                  QStringLiteral("Urząd Skarbowy Warszawa-Ursynów, 02-797 Warszawa, Wąwozowa 28"));
    }
}

// A null amount, "***" and the number 1455.48 all give the same words. This matches the bill's
// stored net amount.
TEST_F(DeclarationsTest, AmountInWordsFallsBackToTheStoredBill) {
    Parametry({"1", "1", "1", "1", "0"});
    for (const QVariant& p3 : {QVariant(), QVariant(QStringLiteral("***")), QVariant(1455.48)}) {
        auto r = Szablon(QStringLiteral("rapDOKRS1"));
        RapFieldsSet(*r, QStringLiteral("rapDOKRS1"), {rejestr_, QStringLiteral("R/1'A"), p3}, kDrukuj);
        EXPECT_EQ(Normalnie(r->Object(QStringLiteral("txtSlownie")).Text()),
                  Normalnie(QStringLiteral("jeden tysiąc czterysta pięćdziesiąt pięć 48/100 zł")));
    }
}

// The words state the grosze the bill's figure prints: half a grosz another program stored goes
// away from zero, whether the amount comes as the parameter or from the stored bill.
TEST_F(DeclarationsTest, AmountInWordsStatesTheGroszeTheFigurePrints) {
    Parametry({"1", "1", "1", "1", "0"});
    const struct {
        double zapisana;
        QVariant p3;
        const char* slownie;
    } przypadki[] = {
        {1000.005, QVariant(), "jeden tysiąc 1/100 zł"},
        {2.675, QVariant(), "dwa 68/100 zł"},
        {1.0, QVariant(1000.005), "jeden tysiąc 1/100 zł"},
        {1.0, QVariant(QStringLiteral("4,125")), "cztery 13/100 zł"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.slownie);
        // Inside the SQL literal the bill number's apostrophe is written twice.
        db().Execute(QStringLiteral("UPDATE umrch SET WartNetto = ? WHERE Indrum = ? AND Numer = 'R/1''A'"),
                     {p.zapisana, rejestr_});
        auto r = Szablon(QStringLiteral("rapDOKRS1"));
        RapFieldsSet(*r, QStringLiteral("rapDOKRS1"), {rejestr_, QStringLiteral("R/1'A"), p.p3}, kDrukuj);
        EXPECT_EQ(Normalnie(r->Object(QStringLiteral("txtSlownie")).Text()), Normalnie(QString::fromUtf8(p.slownie)));
    }
}

TEST_F(DeclarationsTest, OtherNamesStayAsLoaded) {
    Parametry({"0", "0", "0", "0", "1"});
    // Names not handled here, including the upper-case spelling of a handled one, hide no section
    // even with the fifth flag set.
    for (const QString n : {"rapDOKRC2", "rapDOKUM1", "RAPDOKRS1"}) {
        auto r = Szablon(n == u"RAPDOKRS1" ? QStringLiteral("rapDOKRS1")
                                           : (n == u"rapDOKRC2" ? QStringLiteral("rapDOKRC1") : n));
        RapFieldsSet(*r, n, {}, kDrukuj);
        for (const auto& s : r->Sections()) EXPECT_FALSE(s->Suppress) << n.toStdString();
    }
    // rapDOKRC1 itself hides Section3 with these flags.
    auto r = Szablon(QStringLiteral("rapDOKRC1"));
    RapFieldsSet(*r, QStringLiteral("rapDOKRC1"), {}, kDrukuj);
    EXPECT_TRUE(r->Sections(QStringLiteral("Section3")).Suppress);
}

TEST_F(DeclarationsTest, EnvelopeLayout) {
    const struct {
        // The first parameter is always "W", so the five listed values are parameters 2 to 6. The
        // expected figures allow a difference of 2 (EXPECT_NEAR).
        QStringList par;  // format, feed, direction, sender, shift (parameters 2 to 6)
        QString mode;
        int boxBottom, boxRight, boxTop, adresTop, adresLeft, adresWidth, naglowekLeft;
        bool boxShown, logoShown, naglowkiShown;
    } przypadki[] = {
        {{"DL", "L", "P", "B", "0"}, kPodglad, 6235, 12470, 0, 3118, 4157, 7336, 1900, true, false, false},
        {{"DL", "L", "P", "B", "0"}, kDrukuj, 6235, 12470, 0, 3118, 4157, 7336, 1900, false, false, false},
        {{"DL", "C", "P", "L", "0"}, kPodglad, 6235 + 2807, 12470, 2807, 3118 + 2807, 4157, 7336, 1900, true, true, true},
        {{"B5", "P", "P", "L", "-5"}, kDrukuj, 9979, 14170, 0, 4990 + 1870, 4723, 8335, 1900 - 283, false, true, true},
        {{"A4", "C", "P", "N", "10"}, kPodglad, 11849, 15704, 0, 5924, 5235, 9238, 1900 - 1400 + 567, true, false, true},
        {{"ZZ", "L", "P", "L", "0"}, kExport, 5940, 13680, 0, 2970, 4560, 8047, 1900, false, true, true},
    };
    // In every case all four margins are zero, and the box is shown only in kPodglad. Feed "C"
    // moves the box and the address down by the same 2807. Sender "B" hides the logo and the
    // headers, "L" shows both, and "N" shows only the headers.
    for (const auto& p : przypadki) {
        Parametry(QStringList{QStringLiteral("W")} + p.par);
        auto r = Szablon(QStringLiteral("rapKOBIO1"));
        RapFieldsSet(*r, QStringLiteral("rapKOBIO1"), {}, p.mode);
        const auto& box = r->Object(QStringLiteral("Box1"));
        const auto& adres = r->Object(QStringLiteral("adrAdres"));
        const auto opis = p.par.join(',').toStdString() + " " + p.mode.toStdString();
        EXPECT_EQ(r->LeftMargin + r->RightMargin + r->TopMargin + r->BottomMargin, 0) << opis;
        EXPECT_NEAR(box.Bottom(), p.boxBottom, 2) << opis;
        EXPECT_NEAR(box.Right(), p.boxRight, 2) << opis;
        EXPECT_NEAR(box.Top, p.boxTop, 2) << opis;
        EXPECT_NEAR(adres.Top, p.adresTop, 2) << opis;
        EXPECT_NEAR(adres.Left, p.adresLeft, 2) << opis;
        EXPECT_NEAR(adres.Width, p.adresWidth, 2) << opis;
        EXPECT_NEAR(r->Object(QStringLiteral("nagRap1")).Left, p.naglowekLeft, 2) << opis;
        EXPECT_EQ(!box.Suppress, p.boxShown) << opis;
        EXPECT_EQ(!r->Object(QStringLiteral("picLogo")).Suppress, p.logoShown) << opis;
        EXPECT_EQ(!r->Object(QStringLiteral("nagRap2")).Suppress, p.naglowkiShown) << opis;
    }
}

// Shift -900 would put the sender header left of the paper, so it is stopped at 0 even though it
// started at 120. The logo is suppressed beforehand.
TEST_F(DeclarationsTest, EnvelopeSenderStaysOnThePaper) {
    Parametry({"W", "DL", "L", "P", "N", "-900"});
    auto r = Szablon(QStringLiteral("rapKOBIO1"));
    r->Object(QStringLiteral("picLogo")).Suppress = true;  // no logo stored
    r->Object(QStringLiteral("nagRap1")).Left = 120;
    RapFieldsSet(*r, QStringLiteral("rapKOBIO1"), {}, kDrukuj);
    EXPECT_EQ(r->Object(QStringLiteral("nagRap1")).Left, 0);
}

}  // namespace

// The print dialog as the statements read it: a bill or contract named by ParRap1 and ParRap2.
namespace {

// An empty template list that ignores what is added to it.
class Lista : public reports::ListaSzablonow {
public:
    int ListCount() const override { return 0; }
    void AddItem(const QString&, const QString&) override {}
    void Clear() override {}
};

// A parameter grid that accepts and returns nothing.
class Siatka : public reports::SiatkaParametrow {
public:
    void AddParam(const QString&, const QString&, const QString&, const QVariant&, const QString&, int, const QString&,
                  const QString&, const QString&, double, double) override {}
    void Clear() override {}
    int Row() const override { return 0; }
    void setRow(int) override {}
    QVariant Value() const override { return {}; }
    QString Text() const override { return {}; }
};

// MasSzab returns the report code. ParRap reads the given values 1-based and gives nullopt outside
// 1..size.
class Okno : public reports::OknoWydruku {
public:
    Okno(QString kod, QVariantList par) : kod_(std::move(kod)), par_(std::move(par)) {}
    QString Caption() const override { return QStringLiteral("Wydruk"); }
    QString MasSzab() const override { return kod_; }
    std::optional<QVariant> ParRap(int n) const override {
        if (n < 1 || n > par_.size()) return std::nullopt;
        return par_[n - 1];
    }
    reports::ListaSzablonow& lstSzablon() override { return lista_; }
    reports::SiatkaParametrow& parParam() override { return siatka_; }

private:
    QString kod_;
    QVariantList par_;
    Lista lista_;
    Siatka siatka_;
};


}  // namespace

// For each document, RapSqlGet builds the query from the window. Its recordset feeds the template,
// the fields are set, and the PDF's text must contain each expected phrase after whitespace is
// simplified.
TEST_F(DeclarationsTest, DocumentsRenderToPdf) {
    const struct {
        const char* kod;
        const char* szablon;
        const char* obiekt;
        QStringList flagi;
        QStringList widac;
    } przypadki[] = {
        {"DOKUM", "rapDOKUM1", "rapDOKUM1", {}, {"Treść umowy zlecenia"}},
        {"DOKRS", "rapDOKRS2", "rapDOKRS1", {"1", "1", "1", "1", "1"},
         {"Treść umowy zlecenia", "R/1'A", "U/1/2024", "Kowalska", "Pracownia Projektowa Lumen",
          "Urząd Skarbowy Warszawa-Ursynów, 02-797 Warszawa, Wąwozowa 28",
          "jeden tysiąc czterysta pięćdziesiąt pięć 48/100 zł", "Oświadczenie", "Potwierdzenie wypłaty"}},
    };
    for (const auto& p : przypadki) {
        Parametry(p.flagi);
        // DOKUM names the contract number as the second parameter; DOKRS names the bill.
        const QVariantList par{rejestr_, QString::fromLatin1(p.kod) == u"DOKUM" ? QStringLiteral("U/1/2024")
                                                                             : QStringLiteral("R/1'A"),
                               QStringLiteral("1 455,48")};
        Okno okno(QString::fromLatin1(p.kod), par);
        const auto q = reports::RapSqlGet(okno, QString::fromLatin1(p.szablon));
        ASSERT_FALSE(q.sql.isEmpty()) << p.szablon;
        auto rs = db().OpenRecordset(q.sql, dao::RecordsetType::Snapshot, q.params);
        auto r = Szablon(QString::fromLatin1(p.obiekt));
        r->SetDataSource(*rs);
        RapFieldsSet(*r, QString::fromLatin1(p.szablon), par, kDrukuj);
        const QString pdf = dir_.file(QString::fromLatin1(p.szablon) + QStringLiteral(".pdf"));
        r->ExportPdf(pdf);
        // The recordset is closed only after the export, since the report was given it as its data
        // source.
        rs->Close();
        const QString tekst = testsupport::PdfText(pdf);
        for (const QString& w : p.widac) EXPECT_TRUE(tekst.contains(w.simplified())) << p.szablon << ": " << w.toStdString()
                                                                                    << "\n" << tekst.toStdString();
    }
}

// With the company table empty, the bill shows kBrakFirmy exactly once and leaves the company
// field blank. The office line is still filled.
TEST_F(DeclarationsTest, BillWithoutCompanyDataSaysSoOnce) {
    db().Execute(QStringLiteral("DELETE FROM dbfir"));
    Parametry({"1", "1", "1", "1", "0"});
    auto r = Szablon(QStringLiteral("rapDOKRS1"));
    RapFieldsSet(*r, QStringLiteral("rapDOKRS1"), {rejestr_, QStringLiteral("R/1'A"), QStringLiteral("1455,48")}, kDrukuj);
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_EQ(user_->messages()[0].text, kBrakFirmy);
    EXPECT_EQ(r->Object(QStringLiteral("kolNazwaFirmy")).Text(), QString());
    EXPECT_FALSE(r->Object(QStringLiteral("txtUrzad")).Text().isEmpty());
}
