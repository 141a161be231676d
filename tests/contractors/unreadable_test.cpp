// Stored values another program wrote that a dictionary form cannot read (a text in a number, a
// number beyond what its box takes, a text in a switch): told once as the entry is shown, shown as
// unreadable, kept to the letter by a save of another field, replaced once the user sets the field.
#include "fixture.h"

#include "contractors/sloSWFPL.h"
#include "core/database.h"
#include "core/widgetForms.h"
#include "definitions/sloSWUMO.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qornumber.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace ctest {
namespace {

// Types `text` into a box as the keyboard does (the box's text replaced).
void Wpisz(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
    }
}

// How a control shows an unreadable value.
enum class Pokaz { PustePole, PolZaznaczone, ZadnaOpcja, PustyWybor };

struct Przypadek {
    const char* nazwa;
    const char* okno;      // "sloSWUMO" or "sloSWFPL"
    const char* kolumna;
    const char* smiec;     // SQL of the stored junk
    const char* zapisane;  // its text in the message
    const char* etykieta;  // the field as the message names it
    const char* kontrolka;
    Pokaz pokaz;
    // The user sets the field; then the row holds `ustawione` (SQL of the value).
    std::function<void(QWidget*)> ustaw;
    const char* ustawione;
};

void Liczba(QWidget* okno, const char* nazwa, const char* tekst) {
    Wpisz(okno->findChild<controls::QorNumber*>(QString::fromLatin1(nazwa))->lineEdit(), QString::fromLatin1(tekst));
}

const Przypadek kPrzypadki[] = {
    {"TextInARate", "sloSWUMO", "PodStawProc", "'abc'", "abc", "Stawka", "txtPodStawProc", Pokaz::PustePole,
     [](QWidget* w) { Liczba(w, "txtPodStawProc", "12"); }, "12.0"},
    {"RateBeyondTheRange", "sloSWUMO", "PodStawProc", "1e300", "1e+300", "Stawka", "txtPodStawProc", Pokaz::PustePole,
     [](QWidget* w) { Liczba(w, "txtPodStawProc", "17"); }, "17.0"},
    {"TextInAContributionSwitch", "sloSWUMO", "UbSpoPraLicz", "'tak'", "tak", "Płatne przez pracownika (zleceniobiorce)",
     "cbUbSpoPraLicz", Pokaz::PolZaznaczone,
     [](QWidget* w) { w->findChild<QCheckBox*>(QStringLiteral("cbUbSpoPraLicz"))->click(); }, "-1"},
    {"TextInAnOptionPair", "sloSWUMO", "RachStandard", "'nie'", "nie", "Standardowy", "opStandard", Pokaz::ZadnaOpcja,
     [](QWidget* w) { w->findChild<QRadioButton*>(QStringLiteral("opDefiniowany"))->click(); }, "0"},
    {"TextInANumberChosenFromAList", "sloSWUMO", "Indgum", "'abc'", "abc", "Źródło przychodu", "cmbIndgum",
     Pokaz::PustyWybor, [](QWidget* w) { w->findChild<controls::QorCombo*>(QStringLiteral("cmbIndgum"))->setListIndex(0); },
     "(SELECT min(Indgum) FROM swgum)"},
    {"TextInAPaymentFormSwitch", "sloSWFPL", "AutoRozlicz", "'True'", "True", "Automatycznie rozlicz", "cbAutoRozlicz",
     Pokaz::PolZaznaczone,
     [](QWidget* w) { w->findChild<QCheckBox*>(QStringLiteral("cbAutoRozlicz"))->click(); }, "-1"},
};

class UnreadableStoredValues : public ContractorsTest, public ::testing::WithParamInterface<Przypadek> {};

TEST_P(UnreadableStoredValues, AreToldShownAsSuchKeptByASaveAndReplacedWhenSet) {
    const Przypadek& p = GetParam();
    const bool umowy = QLatin1String(p.okno) == QLatin1String("sloSWUMO");
    const QString tabela = umowy ? QStringLiteral("swumo") : QStringLiteral("swfpl");
    const QString klucz = umowy ? QStringLiteral("Indumo") : QStringLiteral("Indfpl");
    const QString kolumna = QString::fromLatin1(p.kolumna);
    const qint64 id = Wartosc(QStringLiteral("SELECT min(%1) FROM %2").arg(klucz, tabela)).toLongLong();
    ASSERT_GT(id, 0);
    db().Execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = ?").arg(tabela, kolumna, QString::fromLatin1(p.smiec), klucz),
                 {id});
    const auto zapisane = [&] {
        return Wartosc(QStringLiteral("SELECT quote(%1) FROM %2 WHERE %3 = ?").arg(kolumna, tabela, klucz), {id}).toString();
    };
    const QString smiec = zapisane();

    QWidget* w = umowy ? static_cast<QWidget*>(keep(new sloSWUMO)) : static_cast<QWidget*>(keep(new sloSWFPL));
    w->show();
    auto* lista = w->findChild<controls::QorList*>(umowy ? QStringLiteral("lstSWUMO") : QStringLiteral("lstSWFPL"));
    ASSERT_TRUE(lista);
    // Another entry first, then the one with the junk: told once, as it is shown.
    const qint64 inny = Wartosc(QStringLiteral("SELECT max(%1) FROM %2").arg(klucz, tabela)).toLongLong();
    ASSERT_NE(inny, id);
    lista->setValue(inny);
    const qsizetype przed = Pytania().size();
    lista->setValue(id);
    const QString komunikat =
        core::NieczytelneWartosci(w->windowTitle(), {{QString::fromUtf8(p.etykieta), QString::fromUtf8(p.zapisane)}});
    ASSERT_EQ(Pytania().mid(przed), QStringList{komunikat});

    QWidget* pole = w->findChild<QWidget*>(QString::fromLatin1(p.kontrolka));
    ASSERT_TRUE(pole);
    EXPECT_TRUE(core::JestNieczytelne(pole));
    EXPECT_TRUE(pole->toolTip().contains(QString::fromUtf8(p.zapisane)));
    switch (p.pokaz) {
    case Pokaz::PustePole: {
        auto* n = qobject_cast<controls::QorNumber*>(pole);
        EXPECT_EQ(n->lineEdit()->text(), QString());
        EXPECT_EQ(n->lineEdit()->placeholderText(), core::kPoleNieczytelne);
        break;
    }
    case Pokaz::PolZaznaczone:
        EXPECT_EQ(qobject_cast<QCheckBox*>(pole)->checkState(), Qt::PartiallyChecked);
        break;
    case Pokaz::ZadnaOpcja:
        EXPECT_FALSE(w->findChild<QRadioButton*>(QStringLiteral("opStandard"))->isChecked());
        EXPECT_FALSE(w->findChild<QRadioButton*>(QStringLiteral("opDefiniowany"))->isChecked());
        break;
    case Pokaz::PustyWybor:
        EXPECT_TRUE(dao::IsNull(qobject_cast<controls::QorCombo*>(pole)->Value()));
        break;
    }
    auto* zapisz = w->findChild<QPushButton*>(QStringLiteral("cmdZapisz"));
    EXPECT_FALSE(zapisz->isEnabled()) << "showing is no edit";

    // Another field changed and saved: the junk stays as stored, and is not told again.
    auto* nazwa = w->findChild<QLineEdit*>(QStringLiteral("txtNazwa"));
    Wpisz(nazwa, QStringLiteral("Inna nazwa"));
    ASSERT_TRUE(zapisz->isEnabled());
    zapisz->click();
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT nazwa FROM %1 WHERE %2 = ?").arg(tabela, klucz), {id}).toString(),
              QStringLiteral("Inna nazwa"));
    EXPECT_EQ(zapisane(), smiec);
    EXPECT_EQ(Pytania().mid(przed), QStringList{komunikat});
    EXPECT_TRUE(core::JestNieczytelne(pole)) << "read back as stored";

    // Set by the user, the field is written.
    p.ustaw(w);
    EXPECT_FALSE(core::JestNieczytelne(pole));
    ASSERT_TRUE(zapisz->isEnabled());
    zapisz->click();
    EXPECT_EQ(zapisane(), Wartosc(QStringLiteral("SELECT quote(%1)").arg(QString::fromLatin1(p.ustawione))).toString());
    EXPECT_EQ(Pytania().mid(przed), QStringList{komunikat});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Forms, UnreadableStoredValues, ::testing::ValuesIn(kPrzypadki),
                         [](const ::testing::TestParamInfo<Przypadek>& i) { return std::string(i.param.nazwa); });

}  // namespace
}  // namespace ctest
