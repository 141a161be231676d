// Values another program stored in a form the program cannot take: a bill's amount or rate,
// refused when the bill is corrected, and a contract definition's rate, refused when its contract
// is chosen for a new bill; a bill whose calculation broke off is never saved. A contract amount
// the program cannot read is shown and printed as none; totals it cannot read are all named.
#include "billflow.h"
#include "bills/billsample.h"

#include "bills/karUMRCH.h"
#include "bills/warunki.h"
#include "core/kwotaslownie.h"
#include "lists/widgetGrid.h"
#include "lists/widgetSum.h"
#include "platform/controls/qorcombo.h"
#include "platform/dao/kwotalimit.h"
#include "platform/rtf/rtf.h"

#include <QPlainTextEdit>

namespace {

using namespace billtest;
using bills::Box;

// Whether the choice box `nazwa` of the bill form `f` offers `wartosc`.
bool Oferuje(QWidget* f, const char* nazwa, const QVariant& wartosc) {
    for (const controls::Entry& e : f->findChild<controls::QorCombo*>(QString::fromLatin1(nazwa))->entries())
        if (e.value.toString() == wartosc.toString()) return true;
    return false;
}

// The bill list's "Popraw" on its first bill: the form it opened, or none.
dokUMRCH* PoprawPierwszy() {
    auto* lista = new karUMRCH;
    lista->show();
    lista->grid()->SetCurrentRow(0);
    lista->cmdPopraw_Click();
    return dokUMRCH::Znajdz();
}

// A rate is judged as a rate: a text is no number, and a number is refused only beyond what a rate
// box takes (an infinity too); the field is named as the form labels it.
TEST_F(BillFlowTest, TheCorrectionOfABillWithAnUnreadableAmountOrRateIsRefusedNamingIt) {
    auto* lista = new karUMRCH;
    lista->show();
    lista->grid()->SetCurrentRow(0);
    const struct {
        const char* kolumna;
        const char* wartosc;
        QString komunikat;
    } przypadki[] = {
        {"WartBrutto", "1e20", dao::KwotaPozaZakresem(QStringLiteral("Kwota rachunku"))},
        {"WartBrutto", "-9e999", dao::KwotaPozaZakresem(QStringLiteral("Kwota rachunku"))},
        {"PodZaliczka", "9e999",
         dao::KwotaPozaZakresem(QStringLiteral("Należna zaliczka podatku dochodowego (po zaokrągleniu)"))},
        {"WartNetto", "'abc'",
         QStringLiteral("Wartość zapisana w polu „Do wypłaty” nie jest kwotą. Program nie może jej odczytać.")},
        {"PodKoszProc", "'abc'",
         QStringLiteral("Wartość zapisana w polu „Koszty uzyskania przychodu %” nie jest liczbą. Program nie może jej "
                        "odczytać.")},
        {"PodStawProc", "1e20",
         QStringLiteral("Stawka w polu „Obliczona zaliczka podatku dochodowego %” wykracza poza dopuszczalny zakres od "
                        "-9\u00A0999\u00A0999\u00A0999,99\u00A0% do 9\u00A0999\u00A0999\u00A0999,99\u00A0%.")},
        {"UbEmFirProc", "-9e999", dao::StawkaPozaZakresem(QStringLiteral("Ubezpieczenie emerytalne % - pracodawca"))},
        {"UbChPraProc", "1e10", dao::StawkaPozaZakresem(QStringLiteral("Ubezpieczenie chorobowe % - pracownik"))},
        {"UbZdPraProc", "x'00'", dao::StawkaNieJestLiczba(QStringLiteral("Ubezpieczenie zdrowotne %"))},
        {"Dniplat", "'abc'", dao::StawkaNieJestLiczba(QStringLiteral("Dni"))},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wartosc);
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = %2").arg(QLatin1String(p.kolumna), QLatin1String(p.wartosc)));
        const int przed = int(Komunikaty().size());
        lista->cmdPopraw_Click();
        ASSERT_EQ(int(Komunikaty().size()), przed + 1);
        EXPECT_EQ(Komunikaty().last(), p.komunikat);
        EXPECT_EQ(dokUMRCH::Znajdz(), nullptr);
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = 1000").arg(QLatin1String(p.kolumna)));
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
    lista->cmdPopraw_Click();
    ASSERT_NE(dokUMRCH::Znajdz(), nullptr);
    EXPECT_EQ(dokUMRCH::Znajdz()->NumerPoprzedni(), QStringLiteral("1/03/2019"));
}

// A contribution switch another program stored as a text or bytes: the correction is refused
// naming the field, and the stored value stays as it was.
TEST_F(BillFlowTest, TheCorrectionOfABillWithAnUnreadableSwitchIsRefusedNamingIt) {
    auto* lista = new karUMRCH;
    lista->show();
    lista->grid()->SetCurrentRow(0);
    const QString przelacznik =
        QStringLiteral("Wartość zapisana w polu „%1” nie jest wartością Tak/Nie. Program nie może jej odczytać.");
    const struct {
        const char* kolumna;
        const char* wartosc;
        QString komunikat;
    } przypadki[] = {
        {"UbZdPraLicz", "'tak'", przelacznik.arg(QStringLiteral("Ubezpieczenie zdrowotne - pracownik"))},
        {"UbSpoFirLicz", "x'01'", przelacznik.arg(QStringLiteral("Ubezpieczenie społeczne - pracodawca"))},
        {"UbSpoPraLicz", "'nie'", przelacznik.arg(QStringLiteral("Ubezpieczenia społeczne - pracownik"))},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wartosc);
        const QString kolumna = QLatin1String(p.kolumna);
        const dao::Value byla = Wartosc(QStringLiteral("SELECT %1 FROM umrch").arg(kolumna));
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = %2").arg(kolumna, QLatin1String(p.wartosc)));
        const QString zapisana = Wartosc(QStringLiteral("SELECT quote(%1) FROM umrch").arg(kolumna)).toString();
        const int przed = int(Komunikaty().size());
        lista->cmdPopraw_Click();
        ASSERT_EQ(int(Komunikaty().size()), przed + 1);
        EXPECT_EQ(Komunikaty().last().toStdString(), p.komunikat.toStdString());
        EXPECT_EQ(dokUMRCH::Znajdz(), nullptr);
        EXPECT_EQ(Wartosc(QStringLiteral("SELECT quote(%1) FROM umrch").arg(kolumna)).toString(), zapisana);
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = ?").arg(kolumna), {byla});
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
    lista->cmdPopraw_Click();
    ASSERT_NE(dokUMRCH::Znajdz(), nullptr);
}

// A date column holding what another program wrote there (a text, bytes, a number) is refused by
// the label of its box, never the error report.
TEST_F(BillFlowTest, TheCorrectionOfABillWithAnUnreadableDateIsRefusedNamingIt) {
    auto* lista = new karUMRCH;
    lista->show();
    lista->grid()->SetCurrentRow(0);
    const QString numer = QStringLiteral("1/03/2019");
    const struct {
        const char* kolumna;
        const char* wartosc;
        const char* pole;
    } przypadki[] = {
        {"Data", "'abc'", "Data rachunku"},
        {"Terplat", "x'00'", "Termin płatności"},
        {"Datawyk", "9e999", "Wykonano dnia"},
        {"Terplat", "1e300", "Termin płatności"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wartosc);
        const QString kolumna = QLatin1String(p.kolumna);
        const dao::Value byla = Wartosc(QStringLiteral("SELECT %1 FROM umrch WHERE numer = ?").arg(kolumna), {numer});
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = %2 WHERE numer = ?").arg(kolumna, QLatin1String(p.wartosc)),
                     {numer});
        const int przed = int(Komunikaty().size());
        lista->cmdPopraw_Click();
        ASSERT_EQ(int(Komunikaty().size()), przed + 1);
        EXPECT_EQ(Komunikaty().last().toStdString(),
                  QStringLiteral("Wartość zapisana w polu „%1” nie jest datą. Program nie może jej odczytać.")
                      .arg(QString::fromUtf8(p.pole))
                      .toStdString());
        EXPECT_EQ(dokUMRCH::Znajdz(), nullptr);
        db().Execute(QStringLiteral("UPDATE umrch SET %1 = ? WHERE numer = ?").arg(kolumna), {byla, numer});
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
    lista->cmdPopraw_Click();
    ASSERT_NE(dokUMRCH::Znajdz(), nullptr);
    EXPECT_EQ(dokUMRCH::Znajdz()->NumerPoprzedni(), numer);
}

TEST_F(BillFlowTest, AContractWhoseDefinitionHasAnUnreadableRateIsRefusedAndTheBillNotSaved) {
    const QString definicja =
        Wartosc(QStringLiteral("SELECT symbol || ' - ' || nazwa FROM swumo WHERE symbol = 'UZ'")).toString();
    const struct {
        const char* kolumna;
        const char* wartosc;
        const char* pole;
    } przypadki[] = {
        {"PodKoszProc", "1e20", "Koszty"},
        {"PodKoszProc", "9e999", "Koszty"},
        {"PodKoszProc", "'abc'", "Koszty"},
        {"UbEmFirProc", "-1e20", "Ubezpieczenie emerytalne (zleceniodawca)"},
        // A switch decides which contributions are computed: a text there is no switch, on or off.
        {"UbSpoPraLicz", "'tak'", "Płatne przez pracownika (zleceniobiorce)"},
        {"UbZdPraLicz", "'abc'", "Ubezpieczenie zdrowotne"},
        {"UbSpoFirLicz", "'False'", "Płatne przez pracodawcę (zleceniodawce)"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wartosc);
        const dao::Value byla =
            Wartosc(QStringLiteral("SELECT %1 FROM swumo WHERE symbol = 'UZ'").arg(QLatin1String(p.kolumna)));
        db().Execute(QStringLiteral("UPDATE swumo SET %1 = %2 WHERE symbol = 'UZ'")
                         .arg(QLatin1String(p.kolumna), QLatin1String(p.wartosc)));
        QPointer<dokUMRCH> f = new dokUMRCH;
        f->show();
        f->RachunekUmowy(QStringLiteral("1/03/2019"), indbio());
        ASSERT_FALSE(Komunikaty().isEmpty());
        EXPECT_EQ(Komunikaty().last(),
                  QStringLiteral("Nie można wczytać warunków umowy: definicja umowy „%1” ma w polu „%2” wartość, której "
                                 "program nie może odczytać. Popraw definicję umowy.")
                      .arg(definicja, QString::fromUtf8(p.pole)));
        // Nothing of the contract is taken, and the bill is not saved without it.
        EXPECT_FALSE(f->findChild<controls::QorCombo*>(QStringLiteral("cmbIndumo"))->Value().isValid());
        EXPECT_TRUE(f->findChild<QPlainTextEdit*>(QStringLiteral("txtPrzedmiot"))->toPlainText().isEmpty());
        EXPECT_EQ(f->model().state(), bills::BillState{});
        EXPECT_FALSE(f->ZapiszDokument());
        EXPECT_EQ(Komunikaty().last(), QStringLiteral("Wybierz umowę i spróbuj ponownie."));
        EXPECT_EQ(Rachunki(), 1);
        delete f.data();
        db().Execute(QStringLiteral("UPDATE swumo SET %1 = ? WHERE symbol = 'UZ'").arg(QLatin1String(p.kolumna)), {byla});
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();

    // A stored bill of such a contract keeps its own rates: it opens for correction with them,
    // and computes with them, the definition giving only its switches.
    db().Execute(QStringLiteral("UPDATE swumo SET PodKoszProc = 1e20 WHERE symbol = 'UZ'"));
    db().Execute(QStringLiteral("UPDATE umrch SET PodKoszProc = 20"));
    const int przed = int(Komunikaty().size());
    dokUMRCH* f = PoprawPierwszy();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(int(Komunikaty().size()), przed);
    EXPECT_EQ(f->NumerPoprzedni(), QStringLiteral("1/03/2019"));
    EXPECT_EQ(f->model().rate(Box::txtPodKoszProc), 20.0);
    f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->setAmount(dao::Currency::fromInteger(1000));
    ASSERT_TRUE(f->model().value(Box::txtPodPrzychod));
    EXPECT_EQ(f->model().value(Box::txtPodKoszWart), f->model().value(Box::txtPodPrzychod)->percent(20, 2));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// A rate the program reads is computed as it comes, however large: the bill opens for correction
// with it, and an amount typed then gives what the closed formula gives.
TEST_F(BillFlowTest, ABillWithALargeRateOpensAndComputesAsItComes) {
    DefinitionTerms stawki = ExampleDefinition();
    stawki.PodKoszProc = 5000;
    stawki.UbEmFirProc = 5000;
    db().Execute(QStringLiteral("UPDATE umrch SET UbEmPraProc = ?, UbRePraProc = ?, UbChPraProc = ?, UbZdPraProc = ?, "
                                "PodZdroProc = ?, PodKoszProc = ?, PodStawProc = ?, UbEmFirProc = ?, UbReFirProc = ?, "
                                "UbWyFirProc = ?, UbFPFirProc = ?, UbFGFirProc = ?"),
                 {*stawki.UbEmPraProc, *stawki.UbRePraProc, *stawki.UbChPraProc, *stawki.UbZdPraProc, *stawki.PodZdroProc,
                  *stawki.PodKoszProc, *stawki.PodStawProc, *stawki.UbEmFirProc, *stawki.UbReFirProc,
                  *stawki.UbWyFirProc, *stawki.UbFPFirProc, *stawki.UbFGFirProc});
    // The switches come from the contract's definition.
    const auto przelacznik = [this](const char* kolumna) {
        return Wartosc(QStringLiteral("SELECT %1 FROM swumo WHERE symbol = 'UZ'").arg(QLatin1String(kolumna))).toBool();
    };
    stawki.UbSpoPraLicz = przelacznik("UbSpoPraLicz");
    stawki.UbZdPraLicz = przelacznik("UbZdPraLicz");
    stawki.UbSpoFirLicz = przelacznik("UbSpoFirLicz");
    const int przed = int(Komunikaty().size());
    dokUMRCH* f = PoprawPierwszy();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(int(Komunikaty().size()), przed);
    EXPECT_EQ(f->model().rate(Box::txtPodKoszProc), 5000.0);
    f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->setAmount(dao::Currency::fromInteger(1500));
    BillInputs in = ExampleInputs();
    in.WartBrutto = dao::Currency::fromInteger(1500);
    in.Zaplacono = dao::Currency{};  // the bill corrected is the contract's only one
    in.definition = stawki;
    EXPECT_EQ(f->model().state(), ComputeBill(in));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// The contract's other bills summed for "Zapłacono": one amount the program cannot read leaves it
// and what follows from it empty, naming the bill, whatever the sum of them would be.
TEST_F(BillFlowTest, AnUnreadableAmountOfTheContractsOtherBillsLeavesThePaidAmountEmpty) {
    for (const char* wartosc : {"'abc'", "9e999", "1e20"}) {
        SCOPED_TRACE(wartosc);
        db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = %1").arg(QLatin1String(wartosc)));
        QPointer<dokUMRCH> f = new dokUMRCH;
        f->show();
        f->RachunekUmowy(QStringLiteral("1/03/2019"), indbio());
        ASSERT_FALSE(Komunikaty().isEmpty());
        EXPECT_EQ(Komunikaty().last(), bills::KomunikatZaplaconoNieczytelne({QStringLiteral("1/03/2019")}, 1));
        EXPECT_EQ(f->model().value(Box::txtZaplacono), std::nullopt);
        EXPECT_EQ(f->model().value(Box::txtPozostalo), std::nullopt);
        delete f.data();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();

    // What is left to bill is unknown then: the contractor and the contract are still offered.
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 1e20"));
    {
        QPointer<dokUMRCH> g = new dokUMRCH;
        g->show();
        EXPECT_TRUE(Oferuje(g, "cmbIndbio", indbio()));
        g->findChild<controls::QorCombo*>(QStringLiteral("cmbIndbio"))->setValue(indbio());
        EXPECT_TRUE(Oferuje(g, "cmbIndumo", QStringLiteral("1/03/2019")));
        delete g.data();
    }

    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 1000"));
    const int przed = int(Komunikaty().size());
    QPointer<dokUMRCH> f = new dokUMRCH;
    f->show();
    f->RachunekUmowy(QStringLiteral("1/03/2019"), indbio());
    EXPECT_EQ(int(Komunikaty().size()), przed);
    EXPECT_EQ(f->model().value(Box::txtZaplacono), dao::Currency::fromInteger(1000));
    delete f.data();
}

// The contract's other bills, each an amount the program reads, summed for "Zapłacono": to fifteen
// digits every grosz of the sum (a double there holds a grosz less); beyond the money range (two
// corrections, so that the contract still has something left to bill) the paid amount and what
// follows from it stay empty and the user is told why, with no error report.
TEST_F(BillFlowTest, ThePaidAmountOfTheContractsOtherBillsIsExactOrToldBeyondTheRange) {
    Rachunek(QStringLiteral("2/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("1000"), QDate(2019, 3, 3));
    db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = 900000000000000 WHERE Numer = '1/03/2019'"));
    const struct {
        const char* pierwsza;
        const char* druga;
        std::optional<dao::Currency> zaplacono;  // none: beyond the range, told
    } przypadki[] = {
        {"70000000000000", "30009999999899.99", dao::Currency::fromText(u"100009999999899.99")},
        {"-500000000000000", "-500000000000000", std::nullopt},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.druga);
        db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = %1 WHERE numer = '1/03/2019'").arg(QLatin1String(c.pierwsza)));
        db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = %1 WHERE numer = '2/03/2019'").arg(QLatin1String(c.druga)));
        const int przed = int(Komunikaty().size());
        QPointer<dokUMRCH> f = new dokUMRCH;
        f->show();
        f->RachunekUmowy(QStringLiteral("1/03/2019"), indbio());
        if (c.zaplacono) {
            EXPECT_EQ(int(Komunikaty().size()), przed);
            EXPECT_EQ(f->model().value(Box::txtZaplacono).value_or(dao::Currency{}).toText().toStdString(),
                      c.zaplacono->toText().toStdString());
        } else {
            ASSERT_EQ(int(Komunikaty().size()), przed + 1);
            EXPECT_EQ(Komunikaty().last().toStdString(), bills::KomunikatZaplaconoPozaZakresem().toStdString());
            EXPECT_EQ(f->model().value(Box::txtZaplacono), std::nullopt);
            EXPECT_EQ(f->model().value(Box::txtPozostalo), std::nullopt);
        }
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
        delete f.data();
    }
}

// What is left to bill, judged exactly at fifteen digits, where a double holds a sum of ,04 as the
// contract's ,05: a contract a grosz short of its bills' sum is offered for a new bill with its
// contractor, one billed to the grosz is not.
TEST_F(BillFlowTest, AContractWithAGroszLeftToBillIsOfferedAtAnySize) {
    Rachunek(QStringLiteral("2/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("1000"), QDate(2019, 3, 3));
    db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = 100000000000000.05 WHERE Numer = '1/03/2019'"));
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 50000000000000.02 WHERE Numer = '1/03/2019'"));
    const struct {
        double druga;  // the second bill
        bool oferowana;
    } przypadki[] = {{50000000000000.02, true}, {50000000000000.03, false}};
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.oferowana ? "a grosz left" : "billed to the grosz");
        db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = ? WHERE Numer = '2/03/2019'"), {c.druga});
        QPointer<dokUMRCH> g = new dokUMRCH;
        g->show();
        EXPECT_EQ(Oferuje(g, "cmbIndbio", indbio()), c.oferowana);
        g->findChild<controls::QorCombo*>(QStringLiteral("cmbIndbio"))->setValue(indbio());
        EXPECT_EQ(Oferuje(g, "cmbIndumo", QStringLiteral("1/03/2019")), c.oferowana);
        delete g.data();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// A rate the definition's box takes, but whose costs leave the money range: the calculation breaks
// off, and the bill amount typed afterwards gives a bill without tax that must not be saved.
TEST_F(BillFlowTest, ABillWhoseCalculationBrokeOffIsNotSaved) {
    db().Execute(QStringLiteral("UPDATE swumo SET PodKoszProc = 9999999999 WHERE symbol = 'UZ'"));
    db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = 9999999999 WHERE Numer = '1/03/2019'"));
    QPointer<dokUMRCH> f = new dokUMRCH;
    f->show();
    f->RachunekUmowy(QStringLiteral("1/03/2019"), indbio());
    EXPECT_EQ(errors_, QStringList{QStringLiteral("Rachunek [Nowy]:UmowaWczytaj")});
    f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->setAmount(dao::Currency::fromInteger(500));
    EXPECT_EQ(f->model().value(Box::txtDoWyplaty), dao::Currency::fromInteger(500));
    EXPECT_EQ(f->model().value(Box::txtPodZaliczka), std::nullopt);
    EXPECT_FALSE(f->ZapiszDokument());
    EXPECT_EQ(Komunikaty().last(), bills::kKalkulacjaNiepelna);
    EXPECT_EQ(Rachunki(), 1);

    // Once the definition is mended, the contract chosen again gives a bill that is saved.
    db().Execute(QStringLiteral("UPDATE swumo SET PodKoszProc = 20 WHERE symbol = 'UZ'"));
    db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = 3000 WHERE Numer = '1/03/2019'"));
    f->RachunekUmowy(QStringLiteral("1/03/2019"), indbio());
    EXPECT_TRUE(f->ZapiszDokument()) << Komunikaty().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Rachunki(), 2);
}

// Of many such bills the warning names the first ten and says how many more there are.
TEST_F(BillFlowTest, ThePaidAmountsWarningNamesTenBillsAndCountsTheRest) {
    const struct {
        int ile;
        const char* reszta;
    } przypadki[] = {{10, "."}, {12, " i 2 inne rachunki."}, {15, " i 5 innych rachunków."}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.ile);
        for (int i = 2; i <= p.ile; ++i)
            if (!Wartosc(QStringLiteral("SELECT count(*) FROM umrch WHERE numer = ?"), {QStringLiteral("%1/03/2019").arg(i)}).toInt())
                Rachunek(QStringLiteral("%1/03/2019").arg(i), QStringLiteral("1/03/2019"), QStringLiteral("10"), QDate(2019, 3, 3));
        db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 'abc'"));
        QPointer<dokUMRCH> f = new dokUMRCH;
        f->show();
        f->RachunekUmowy(QStringLiteral("1/03/2019"), indbio());
        ASSERT_FALSE(Komunikaty().isEmpty());
        const QString rachunki = Komunikaty().last().section(QStringLiteral("\nRachunki: "), 1);
        EXPECT_EQ(rachunki.count(QStringLiteral(", ")), 9) << rachunki.toStdString();
        EXPECT_TRUE(rachunki.endsWith(QStringLiteral("/03/2019") + QString::fromUtf8(p.reszta))) << rachunki.toStdString();
        delete f.data();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// The contract pickers treat every contract amount the program cannot read alike, whatever it is
// (a text, bytes, beyond the range, an infinity of either sign): shown empty, as the lists show it.
// The new bill's offers it with its contractor (what is left to bill is unknown), and the form, once
// it is chosen, says what it cannot read; a readable amount with nothing left is not offered.
TEST_F(BillFlowTest, TheContractPickerOffersEveryAmountItCannotReadAlikeAndShowsItEmpty) {
    const QString nazwa = Wartosc(QStringLiteral("SELECT nazwa FROM swumo WHERE symbol = 'UZ'")).toString();
    const QString tekst = dao::KwotaNieJestKwota(bills::kPoleKwotyUmowy);
    const QString zakres = dao::KwotaPozaZakresem(bills::kPoleKwotyUmowy);
    const struct {
        const char* kwota;
        bool poprawa;
        bool oferowana;
        QString pokazana;
        QString ostrzezenie;  // once the new bill's contract is chosen
    } przypadki[] = {
        {"3000", false, true, QStringLiteral("3\u00A0000,00"), QString()},
        {"0", false, false, QString(), QString()},
        {"1e20", false, true, QString(), zakres},
        {"-1e20", false, true, QString(), zakres},
        {"1e300", false, true, QString(), zakres},
        {"9e999", false, true, QString(), zakres},
        {"-9e999", false, true, QString(), zakres},
        {"'abc'", false, true, QString(), tekst},
        {"x'00'", false, true, QString(), tekst},
        {"x'31303030'", false, true, QString(), tekst},
        {"'abc'", true, true, QString(), QString()},
        {"9e999", true, true, QString(), QString()},
        {"x'00'", true, true, QString(), QString()},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.kwota) + (p.poprawa ? " correction" : " new"));
        db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = %1").arg(QLatin1String(p.kwota)));
        QPointer<dokUMRCH> f;
        if (p.poprawa) {
            f = PoprawPierwszy();
        } else {
            f = new dokUMRCH;
            f->show();
            QStringList kontrahenci;
            for (const controls::Entry& e : f->findChild<controls::QorCombo*>(QStringLiteral("cmbIndbio"))->entries())
                kontrahenci << e.value.toString();
            EXPECT_EQ(kontrahenci.contains(QString::number(indbio())), p.oferowana) << kontrahenci.join(u' ').toStdString();
            f->findChild<controls::QorCombo*>(QStringLiteral("cmbIndbio"))->setValue(indbio());
        }
        ASSERT_FALSE(f.isNull());
        auto* umowy = f->findChild<controls::QorCombo*>(QStringLiteral("cmbIndumo"));
        QStringList pozycje;
        for (const controls::Entry& e : umowy->entries()) pozycje << e.text;
        const QStringList oczekiwane{nazwa + QStringLiteral(" Nr 1/03/2019 z 01.03.2019 - ") + p.pokazana + QStringLiteral(" zł")};
        EXPECT_EQ(pozycje, p.oferowana ? oczekiwane : QStringList());
        if (!p.poprawa && p.oferowana) {
            const int przed = int(Komunikaty().size());
            umowy->setValue(QStringLiteral("1/03/2019"));
            EXPECT_EQ(Komunikaty().mid(przed), p.ostrzezenie.isEmpty() ? QStringList() : QStringList{p.ostrzezenie});
        }
        delete f.data();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// Every total the sum row leaves empty is named in its one notice.
TEST_F(BillFlowTest, TheSumRowNamesEveryTotalItLeavesEmpty) {
    Rachunek(QStringLiteral("2/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("100"), QDate(2019, 3, 3));
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 1e20 WHERE numer = '1/03/2019'"));
    db().Execute(QStringLiteral("UPDATE umrch SET WartNetto = 'abc' WHERE numer = '2/03/2019'"));
    auto* lista = new karUMRCH;
    lista->show();
    const int przed = int(Komunikaty().size());
    lista->KarSumuj(true);
    for (int kolumna : {8, 10}) EXPECT_EQ(Suma(lista, kolumna), QString()) << kolumna;
    EXPECT_EQ(Suma(lista, 2), QStringLiteral("2"));
    ASSERT_EQ(int(Komunikaty().size()), przed + 1);
    EXPECT_EQ(Komunikaty().last(), QStringLiteral("Sumy kolumn „Wartość brutto” i „Do wypłaty” nie są pokazane: obejmują "
                                                  "kwoty zapisane poza zakresem, których program nie może odczytać."));
    EXPECT_EQ(lists::UnreadableSumText(QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              QStringLiteral("Sumy kolumn „A”, „B” i „C” nie są pokazane: obejmują kwoty zapisane poza zakresem, których "
                             "program nie może odczytać."));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// The bill's text takes a contract amount the program cannot read as none, in figures and in
// words, and the save says so as the form says it; a readable amount prints as it is.
TEST_F(BillFlowTest, TheBillTextLeavesOutAContractAmountItCannotRead) {
    db().Execute(QStringLiteral("UPDATE swumo SET RachTresc = '{\\rtf1 @UmowaKwota|@UmowaSlownieKwota}' WHERE symbol = 'UZ'"));
    const QString odmowa =
        QStringLiteral("Wartość zapisana w polu „Wartość brutto” nie jest kwotą. Program nie może jej odczytać.");
    const struct {
        const char* kwota;
        QString tekst;
        QString komunikat;
    } przypadki[] = {
        {"3000", QStringLiteral("3000|") + core::KwotaSlownie(dao::Currency::fromInteger(3000), QStringLiteral("zł")),
         QString()},
        {"'abc'", QStringLiteral("|"), odmowa},
        {"1e20", QStringLiteral("|"), dao::KwotaPozaZakresem(bills::kPoleKwotyUmowy)},
        // Half a grosz another program stored: the grosz the contract list prints, in figures and words.
        {"1000.005", QStringLiteral("1000,01|") + core::KwotaSlownie(dao::Currency::fromText(u"1000.01"), QStringLiteral("zł")),
         QString()},
    };
    auto* lista = new karUMRCH;
    lista->show();
    int zlote = 900;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kwota);
        db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = %1").arg(QLatin1String(p.kwota)));
        lista->grid()->SetCurrentRow(0);
        lista->cmdPopraw_Click();
        dokUMRCH* f = dokUMRCH::Znajdz();
        ASSERT_NE(f, nullptr);
        f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))
            ->setAmount(dao::Currency::fromInteger(++zlote));  // a change, so that the save writes
        const int przed = int(Komunikaty().size());
        EXPECT_TRUE(f->ZapiszDokument());
        QStringList ostrzezenia;
        for (const ui::Message& m : user_->messages().mid(przed))
            if (m.icon == ui::Icon::Warning) ostrzezenia << m.text;
        EXPECT_EQ(ostrzezenia, p.komunikat.isEmpty() ? QStringList() : QStringList{p.komunikat})
            << Komunikaty().mid(przed).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rtf::PlainText(Wartosc(QStringLiteral("SELECT RachTresc FROM umrch")).toString()).trimmed(), p.tekst);
        delete f;
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

}  // namespace
