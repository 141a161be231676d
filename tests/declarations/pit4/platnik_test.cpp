// The payer block of the tax forms: which kinds write it, the natural person and the company, the
// columns as stored, an empty company table and a template short of one object.
#include "pit4test.h"

#include "declarations/pity.h"

#include <optional>

using namespace declarations;
using pit4test::Pit4Test;

namespace {

// The eleven address objects, in the same order as each case's adres list in the column test,
// which compares them by index.
const QStringList kAdres{"txtPlaNIP",   "txtPlaKraj",   "txtPlaWojewodztwo", "txtPlaPowiat", "txtPlaGmina", "txtPlaUlica",
                         "txtPlaNrDomu", "txtPlaNrLokalu", "txtPlaMiejscowosc", "txtPlaKod",  "txtPlaPoczta"};

// Every payer object given a text of its own, so what the block writes shows.
void Oznacz(report::Report& r) {
    // HasObject guards each one, so a template without some of these objects is still marked
    // without error.
    for (const QString& o : QStringList{"txtPlaRodzaj", "txtPlaNazwisko", "txtPlaNazwa"} + kAdres)
        if (r.HasObject(o)) r.Object(o).SetText(QStringLiteral("szablon"));
}

// Box 8 carries the form's squares: a template's own text of the box keeps its words with the
// mark moved, any other text gets the fixed line.
TEST_F(Pit4Test, TheKindOfPayerMarksOneOfTheFormsSquares) {
    const QString skladajacy = QStringLiteral("□ 1. składający niebędący osobą fizyczną   □ 2. osoba fizyczna");
    // An empty text or plain "szablon" is not a box-8 line, so the fixed constants come back. With
    // the form's text, osoba false marks square 1, and osoba true on an already marked square 1
    // swaps the marks.
    const struct {
        QString wzor;
        bool osoba;
        QString tekst;
    } przypadki[] = {
        {QString(), false, kPlatnikNieOsoba},
        {QStringLiteral("szablon"), true, kPlatnikOsoba},
        {skladajacy, false, QStringLiteral("☒ 1. składający niebędący osobą fizyczną   □ 2. osoba fizyczna")},
        {QStringLiteral("☒ 1. składający niebędący osobą fizyczną   □ 2. osoba fizyczna"), true,
         QStringLiteral("□ 1. składający niebędący osobą fizyczną   ☒ 2. osoba fizyczna")},
    };
    for (const auto& p : przypadki) EXPECT_EQ(RodzajPlatnika(p.wzor, p.osoba), p.tekst) << p.wzor.toStdString();
    // The fixed lines say "płatnik" where the template says "składający", so only their start and
    // end are checked.
    EXPECT_TRUE(kPlatnikNieOsoba.startsWith(QStringLiteral("☒ 1. płatnik niebędący osobą fizyczną")));
    EXPECT_TRUE(kPlatnikOsoba.endsWith(QStringLiteral("☒ 2. osoba fizyczna")));
}

TEST_F(Pit4Test, OnlyTheThreeFormKindsWriteTheBlock) {
    const struct {
        const char* rodzaj;
        bool pisze;
    } przypadki[] = {{"PIT-4", true},   {"PIT-8A", true},  {"PIT-8B", true}, {"PIT-11", false},
                     {"pit-4", false},  {"Pit-8a", false}, {"pit-8b", false}, {"", false}};
    // Matching of the kind is exact and case-sensitive: lowercase or mixed-case kinds, PIT-11 and
    // the empty string all leave "szablon". A fresh template per case keeps one case's writing out
    // of the next.
    for (const auto& p : przypadki) {
        auto r = Szablon(QStringLiteral("rapPIT4"));
        Oznacz(*r);
        WpiszPlatnika(*r, QString::fromUtf8(p.rodzaj));
        EXPECT_EQ(r->Object(QStringLiteral("txtPlaRodzaj")).Text(), p.pisze ? kPlatnikNieOsoba : QStringLiteral("szablon"))
            << p.rodzaj;
    }
    // Every recordset the block opens must be closed again, whatever kind was given.
    EXPECT_EQ(db().OpenRecordsetCount(), 0);
}

TEST_F(Pit4Test, CompanyAndNaturalPersonWithTheColumnsAsStored) {
    // A company leaves txtPlaNazwisko as "szablon", and a natural person leaves txtPlaNazwa. The
    // name is "nazwa Imie, dd.MM.yyyy": Nowak, Anna, 1970-03-05 give "Nowak Anna, 05.03.1970", a
    // null Imie leaves a space before the comma, and a null date leaves the text ending in ", ".
    const struct {
        const char* opis;
        QString sql;
        dao::Params params;
        QString rodzaj, nazwisko, nazwa;
        QStringList adres;
    } przypadki[] = {
        {"company, NIP with dashes", QStringLiteral("UPDATE dbfir SET OsobaFizyczna = 0, NIP = '526-104-43-71'"), {},
         kPlatnikNieOsoba, QStringLiteral("szablon"), QStringLiteral("Pracownia Projektowa Lumen Sp. z o.o."),
         {"526-104-43-71", "Polska", "mazowieckie", "Warszawa", "Warszawa", "Nowoursynowska", "154", "8", "Warszawa",
          "02-797", "Warszawa"}},
        {"company, bare NIP, empty address",
         QStringLiteral("UPDATE dbfir SET OsobaFizyczna = 0, NIP = '5261044371', Kraj = NULL, Wojewodztwo = NULL, "
                        "Powiat = NULL, Gmina = NULL, Ulica = NULL, Nrdomu = NULL, Nrlokalu = NULL, Miejscowosc = NULL, "
                        "Kod = NULL, Poczta = NULL"),
         {}, kPlatnikNieOsoba, QStringLiteral("szablon"), QStringLiteral("Pracownia Projektowa Lumen Sp. z o.o."),
         {"5261044371", "", "", "", "", "", "", "", "", "", ""}},
        {"natural person",
         QStringLiteral("UPDATE dbfir SET OsobaFizyczna = -1, nazwa = 'Nowak', Imie = 'Anna', Dataur = ?"),
         {QDateTime(QDate(1970, 3, 5), QTime())}, kPlatnikOsoba, QStringLiteral("Nowak Anna, 05.03.1970"),
         QStringLiteral("szablon"), {}},
        {"natural person without a first name", QStringLiteral("UPDATE dbfir SET OsobaFizyczna = -1, nazwa = 'Nowak Anna', "
                                                               "Imie = NULL, Dataur = ?"),
         {QDateTime(QDate(1970, 3, 5), QTime())}, kPlatnikOsoba, QStringLiteral("Nowak Anna , 05.03.1970"),
         QStringLiteral("szablon"), {}},
        {"natural person without a birth date",
         QStringLiteral("UPDATE dbfir SET OsobaFizyczna = -1, nazwa = 'Nowak', Imie = 'Anna', Dataur = NULL"), {},
         kPlatnikOsoba, QStringLiteral("Nowak Anna, "), QStringLiteral("szablon"), {}},
    };
    // Cases run on one database in order, each UPDATE overwriting the last. The nulled address of
    // case two stays, but the natural-person cases check no address.
    for (const auto& p : przypadki) {
        db().Execute(p.sql, p.params);
        auto r = Szablon(QStringLiteral("rapPIT8A"));
        Oznacz(*r);
        WpiszPlatnika(*r, QStringLiteral("PIT-8A"));
        EXPECT_EQ(r->Object(QStringLiteral("txtPlaRodzaj")).Text(), p.rodzaj) << p.opis;
        EXPECT_EQ(r->Object(QStringLiteral("txtPlaNazwisko")).Text(), p.nazwisko) << p.opis;
        EXPECT_EQ(r->Object(QStringLiteral("txtPlaNazwa")).Text(), p.nazwa) << p.opis;
        // NIP is printed as stored, dashes kept; null address columns come out as empty texts
        // rather than "szablon".
        for (int i = 0; i < p.adres.size(); ++i)
            EXPECT_EQ(r->Object(kAdres[i]).Text(), p.adres[i]) << p.opis << ": " << kAdres[i].toStdString();
    }
    EXPECT_EQ(db().OpenRecordsetCount(), 0);
}

// The kind of payer and the date of birth are read as the company data window reads them: a value
// it shows as unreadable stops the form, naming the field and what is stored; a date of birth a
// company does not print is not asked.
TEST_F(Pit4Test, APayerTheCompanyWindowCannotReadStopsTheForm) {
    const QString osoba = QStringLiteral("Osoba fizyczna (zapisano: „%1”)");
    const QString data = QStringLiteral("Data urodzenia (zapisano: „%1”)");
    // "abc", an empty string and a one-byte blob are refused as the kind. Any number is accepted,
    // and 2 and 0.5 both count as a natural person. A malformed date stops a natural person but
    // not a company, which does not print it.
    const struct {
        QString sql;
        QString odmowa;  // empty: the form is written
        QString rodzaj;
    } przypadki[] = {
        {QStringLiteral("UPDATE dbfir SET OsobaFizyczna = 'abc'"), osoba.arg(QStringLiteral("abc")), {}},
        {QStringLiteral("UPDATE dbfir SET OsobaFizyczna = ''"), osoba.arg(QString()), {}},
        {QStringLiteral("UPDATE dbfir SET OsobaFizyczna = X'01'"), osoba.arg(QStringLiteral("\x01")), {}},
        {QStringLiteral("UPDATE dbfir SET OsobaFizyczna = -1, Dataur = '31.12.1970'"), data.arg(QStringLiteral("31.12.1970")),
         {}},
        {QStringLiteral("UPDATE dbfir SET OsobaFizyczna = 2, Dataur = NULL"), {}, kPlatnikOsoba},
        {QStringLiteral("UPDATE dbfir SET OsobaFizyczna = 0.5, Dataur = NULL"), {}, kPlatnikOsoba},
        {QStringLiteral("UPDATE dbfir SET OsobaFizyczna = 0, Dataur = 'abc'"), {}, kPlatnikNieOsoba},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.sql.toStdString());
        db().Execute(p.sql);
        auto r = Szablon(QStringLiteral("rapPIT8A"));
        Oznacz(*r);
        // Left unset when WpiszPlatnika returns normally; a WydrukPrzerwany carries the refusal
        // text.
        std::optional<QString> odmowa;
        try {
            WpiszPlatnika(*r, QStringLiteral("PIT-8A"));
        } catch (const WydrukPrzerwany& w) {
            odmowa = w.tekst;
        }
        if (p.odmowa.isEmpty()) {
            EXPECT_FALSE(odmowa) << odmowa.value_or(QString()).toStdString();
            EXPECT_EQ(r->Object(QStringLiteral("txtPlaRodzaj")).Text(), p.rodzaj);
        } else {
            EXPECT_TRUE(odmowa && odmowa->contains(p.odmowa)) << odmowa.value_or(QString()).toStdString();
            // A refused form leaves the kind box as marked, so nothing is written before the
            // refusal.
            EXPECT_EQ(r->Object(QStringLiteral("txtPlaRodzaj")).Text(), QStringLiteral("szablon"));
        }
        // The recordsets must be closed even when the block throws.
        EXPECT_EQ(db().OpenRecordsetCount(), 0);
    }
    // The message starts with a fixed sentence, then lists each field name with its stored value
    // in quotes.
    EXPECT_TRUE(PlatnikNieczytelny({{QStringLiteral("Osoba fizyczna"), QStringLiteral("abc")}})
                    .startsWith(QStringLiteral("Nie udało się odczytać zapisanych danych firmy: Osoba fizyczna "
                                               "(zapisano: „abc”).")));
}

TEST_F(Pit4Test, NoCompanyRowWritesNothingAndAMissingObjectIsSkipped) {
    auto pelny = Szablon(QStringLiteral("rapPIT4"));
    // The short template lacks txtPlaGmina, yet the block still fills the rest, e.g. street and
    // post office.
    auto krotki = Pit11(false, {QStringLiteral("txtPlaGmina")});
    ASSERT_TRUE(krotki);
    Oznacz(*krotki);
    WpiszPlatnika(*krotki, QStringLiteral("PIT-8B"));
    EXPECT_EQ(krotki->Object(QStringLiteral("txtPlaRodzaj")).Text(), kPlatnikNieOsoba);
    EXPECT_EQ(krotki->Object(QStringLiteral("txtPlaUlica")).Text(), QStringLiteral("Nowoursynowska"));
    EXPECT_EQ(krotki->Object(QStringLiteral("txtPlaPoczta")).Text(), QStringLiteral("Warszawa"));

    // With no company row nothing is written: every checked payer object, the kind box included,
    // keeps "szablon".
    db().Execute(QStringLiteral("DELETE FROM dbfir"));
    Oznacz(*pelny);
    WpiszPlatnika(*pelny, QStringLiteral("PIT-4"));
    for (const QString& o : QStringList{"txtPlaRodzaj", "txtPlaNazwa"} + kAdres)
        EXPECT_EQ(pelny->Object(o).Text(), QStringLiteral("szablon")) << o.toStdString();
    EXPECT_EQ(db().OpenRecordsetCount(), 0);
}

}  // namespace
