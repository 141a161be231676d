// Values another program stored in a form the program cannot take: a bill's amount, refused when
// the bill is corrected, and a contract definition's rate, refused when its contract is chosen; a
// bill whose calculation broke off is never saved.
#include "billflow.h"

#include "bills/karUMRCH.h"
#include "bills/warunki.h"
#include "lists/widgetGrid.h"
#include "platform/controls/qorcombo.h"
#include "platform/dao/kwotalimit.h"

#include <QPlainTextEdit>

namespace {

using namespace billtest;
using bills::Box;

TEST_F(BillFlowTest, TheCorrectionOfABillWithAnUnreadableAmountIsRefusedNamingIt) {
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

    // A stored bill of such a contract is not opened for correction either.
    db().Execute(QStringLiteral("UPDATE swumo SET PodKoszProc = 1e20 WHERE symbol = 'UZ'"));
    auto* lista = new karUMRCH;
    lista->show();
    lista->grid()->SetCurrentRow(0);
    lista->cmdPopraw_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Komunikaty().last(), bills::KomunikatStawkaNieczytelna(definicja, QStringLiteral("Koszty")));
    EXPECT_EQ(dokUMRCH::Znajdz(), nullptr);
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
        EXPECT_EQ(Komunikaty().last(), bills::KomunikatZaplaconoNieczytelne({QStringLiteral("1/03/2019")}));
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
        const auto oferuje = [&](const char* nazwa, const QVariant& wartosc) {
            for (const controls::Entry& e : g->findChild<controls::QorCombo*>(QString::fromLatin1(nazwa))->entries())
                if (e.value.toString() == wartosc.toString()) return true;
            return false;
        };
        EXPECT_TRUE(oferuje("cmbIndbio", indbio()));
        g->findChild<controls::QorCombo*>(QStringLiteral("cmbIndbio"))->setValue(indbio());
        EXPECT_TRUE(oferuje("cmbIndumo", QStringLiteral("1/03/2019")));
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

}  // namespace
