// The dictionaries of the menu "&Słownik": payment forms and terms, income sources, tax offices,
// periods and markers, each opened from the main window's menu, an entry added, corrected and
// deleted, a bound combo of another open window following, entries in use kept, bad input refused.
#include "fixture.h"

#include "contractors/widgetCommands.h"
#include "core/forms.h"
#include "core/widgetForms.h"
#include "lists/widgetDictionaryForm.h"
#include "mainwindow/commands.h"
#include "mainwindow/mdiMenu.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qornumber.h"
#include "sloDBOKO.h"
#include "sloSWWKS.h"
#include "session/session.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace ctest {
namespace {

// Text typed key by key, as a user does (programmatic sets raise no textEdited).
void Pisz(QLineEdit* e, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
    }
}

// Any name field of the windows: a line or a box of several lines.
void Nazwa(QWidget* w, const QString& text) {
    if (auto* e = w->findChild<QLineEdit*>(QStringLiteral("txtNazwa"))) e->setText(text);
    else if (auto* p = w->findChild<QPlainTextEdit*>(QStringLiteral("txtNazwa"))) p->setPlainText(text);
    else ADD_FAILURE() << "txtNazwa";
}

class Dictionaries : public ContractorsTest {
public:
    // For the cases' set-ups.
    using ContractorsTest::db;
    using ContractorsTest::Dodaj;
    using ContractorsTest::Grupa;
    using ContractorsTest::Umowa;
    using ContractorsTest::Wartosc;

protected:
    void SetUp() override {
        ContractorsTest::SetUp();
        main_ = std::make_unique<mdiMenu>();
        contractors::InstallCommands();
        // The month selector, as the main window binds it to the open database.
        if (auto* okres = main_->findChild<controls::QorCombo*>(QStringLiteral("cmbOkres"))) {
            okres->setDatabase(session::state().BazaDanych);
            okres->Refresh();
        }
        Events();
    }
    void TearDown() override {
        for (QMdiSubWindow* sub : main_->mdiArea->subWindowList()) delete sub;
        ContractorsTest::TearDown();
        main_.reset();
    }
    // Another open window with a combo bound to the dictionary `tag`.
    controls::QorCombo* Kombo(const QString& tag, const QString& sql) {
        auto* w = keep(new QDialog);
        w->setObjectName(QStringLiteral("dokTEST") + tag);
        auto* c = new controls::QorCombo(w);
        c->setObjectName(QStringLiteral("cmbTest"));
        (new QVBoxLayout(w))->addWidget(c);
        c->setSlownik(tag);
        c->setSql(sql);
        c->setDatabase(session::state().BazaDanych);
        c->Refresh();
        core::FormRegister(w);
        w->show();
        return c;
    }
    lists::DictionaryForm* Otworz(const char* menu, const char* forma) {
        mainwindow::Run(QString::fromLatin1(menu));
        QWidget* w = nullptr;
        EXPECT_TRUE(core::FormFind(QString::fromLatin1(forma), w)) << forma;
        return qobject_cast<lists::DictionaryForm*>(w);
    }
    static QPushButton* B(QWidget* w, const char* name) { return C<QPushButton>(w, name); }
public:
    qint64 Rejestr() { return Wartosc(QStringLiteral("SELECT min(Indrum) FROM swrum")).toLongLong(); }
    // A bill of the demo register carrying the given columns.
    void Rachunek(const QString& kolumny, const dao::Params& wartosci) {
        const qint32 indbio = Dodaj(QStringLiteral("Rachunkowa"), QStringLiteral("Anna"), Grupa(QStringLiteral("Zleceniobiorcy")));
        Umowa(indbio);
        db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, miesiac, Rok, %1) "
                                    "VALUES (?, ?, '2024-06-01', 'R', ?, 1000, 'PIT-11', 6, 2024, %2)")
                         .arg(kolumny, QStringList(wartosci.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                     dao::Params{Rejestr(), QStringLiteral("R/%1").arg(indbio), QStringLiteral("U/%1").arg(indbio)} + wartosci);
    }

protected:
    std::unique_ptr<mdiMenu> main_;
};

struct Przypadek {
    const char* menu;
    const char* forma;
    const char* lista;
    QString tag;
    QString tytul;
    QString kombo;                              // the bound combo's rows: value, text
    QString tabela;                             // count of the dictionary's rows
    std::function<void(QWidget*)> wpisz;        // a new entry's fields
    QVariant klucz;                             // the new entry's list value
    QString gdzie;                              // the new entry in the table
    std::function<QVariant(Dictionaries*)> uzyj;  // an entry made used, its list value; Null: none
    QString wUzyciu;
};

TEST_F(Dictionaries, EachIsAddedCorrectedAndDeletedWithTheBoundCombosFollowing) {
    const Przypadek przypadki[] = {
        {"mnuSloFormyPlat", "sloSWFPL", "lstSWFPL", QStringLiteral("SWFPL"), QStringLiteral("Formy płatności"),
         QStringLiteral("SELECT indfpl, nazwa FROM swfpl ORDER BY nazwa"), QStringLiteral("swfpl"),
         [](QWidget* w) {
             Nazwa(w, QStringLiteral("Karta"));
             C<QCheckBox>(w, "cbBezTerminu")->setChecked(true);
         },
         QVariant(), QStringLiteral("nazwa = 'Karta' AND BezTerminu <> 0 AND AutoRozlicz = 0"),
         [](Dictionaries* t) {
             const qint64 przelew = t->Wartosc(QStringLiteral("SELECT Indfpl FROM swfpl WHERE nazwa = 'Przelew'")).toLongLong();
             t->Umowa(t->Dodaj(QStringLiteral("Nowak"), QStringLiteral("Jan"), t->Grupa(QStringLiteral("Zleceniobiorcy"))));
             t->db().Execute(QStringLiteral("UPDATE umumo SET Indfpl = ?"), {przelew});
             return QVariant(przelew);
         },
         QStringLiteral("Forma płatności nie może zostać usunięta, ponieważ mają ją umowy lub rachunki.")},
        {"mnuSloTerPlat", "sloSWDNI", "lstSWDNI", QStringLiteral("SWDNI"), QStringLiteral("Terminy płatności"),
         QStringLiteral("SELECT inddni, nazwa FROM swdni ORDER BY inddni"), QStringLiteral("swdni"),
         [](QWidget* w) {
             Pisz(C<QLineEdit>(w, "txtInddni"), QStringLiteral("45"));
             Nazwa(w, QStringLiteral("45 dni"));
         },
         45, QStringLiteral("Inddni = 45 AND nazwa = '45 dni'"), nullptr, QString()},
        {"mnuSloRodzUmo", "sloSWGUM", "lstSWGUM", QStringLiteral("SWGUM"), QStringLiteral("Źródła przychodów wg PIT-11"),
         QStringLiteral("SELECT indgum, indgum || '. ' || nazwa FROM swgum ORDER BY indgum"), QStringLiteral("swgum"),
         [](QWidget* w) {
             Pisz(C<controls::QorNumber>(w, "txtIndgum")->lineEdit(), QStringLiteral("11"));
             Nazwa(w, QStringLiteral("Członkostwo w spółdzielni"));
         },
         11, QStringLiteral("Indgum = 11"),
         [](Dictionaries*) { return QVariant(6); },  // the demo contract definitions use it
         QStringLiteral("Źródło przychodu nie może zostać usunięte, ponieważ mają je definicje umów lub rachunki.")},
        {"mnuSloUrzSkar", "sloSWUSK", "lstSWUSK", QStringLiteral("SWUSK"), QStringLiteral("Urzędy skarbowe"),
         QStringLiteral("SELECT indusk, nazwa FROM swusk ORDER BY nazwa"), QStringLiteral("swusk"),
         [](QWidget* w) {
             Nazwa(w, QStringLiteral("Urząd Skarbowy w Kutnie"));
             C<QLineEdit>(w, "txtMiejscowosc")->setText(QStringLiteral("Kutno"));
         },
         QVariant(), QStringLiteral("nazwa = 'Urząd Skarbowy w Kutnie' AND Miejscowosc = 'Kutno'"),
         [](Dictionaries* t) { return t->Wartosc(QStringLiteral("SELECT Indusk FROM dbfir")); },
         QStringLiteral("Urząd skarbowy nie może zostać usunięty, ponieważ wskazują go zleceniobiorcy lub dane firmy.")},
        {"mnuSloOkresy", "sloDBOKO", "lstDBOKO", QStringLiteral("DBOKO"), QStringLiteral("Okresy obliczeniowe"),
         QStringLiteral("SELECT miesiac || '.' || rok, nazwa FROM dboko ORDER BY rok DESC, miesiac DESC"), QStringLiteral("dboko"),
         [](QWidget* w) {
             // The proposal after the newest period 12.2024, ready to be saved.
             EXPECT_EQ(C<controls::QorNumber>(w, "txtMiesiac")->Value(), 1);
             EXPECT_EQ(C<controls::QorNumber>(w, "txtRok")->Value(), 2025);
             EXPECT_EQ(C<QLineEdit>(w, "txtNazwa")->text(), QStringLiteral("Styczeń"));
             EXPECT_TRUE(C<QPushButton>(w, "cmdZapisz")->isEnabled());
         },
         QStringLiteral("1.2025"), QStringLiteral("miesiac = 1 AND rok = 2025 AND nazwa = 'Styczeń'"),
         [](Dictionaries* t) {
             t->Rachunek(QStringLiteral("Indgum"), {6});  // a bill of 6.2024
             return QVariant(QStringLiteral("6.2024"));
         },
         QStringLiteral("Okres nie może zostać usunięty, ponieważ należą do niego umowy lub rachunki.")},
        {"mnuSloWyrozniki", "sloSWWKS", "lstSWWKS", QStringLiteral("SWWKS"), QStringLiteral("Wyróżniki księgowe umów (rachunków)"),
         QStringLiteral("SELECT indwks, nazwa FROM swwks WHERE Indprg = 'QV' ORDER BY indwks"), QStringLiteral("swwks"),
         [](QWidget* w) {
             Pisz(C<QLineEdit>(w, "txtIndwks"), QStringLiteral("K'1"));
             Nazwa(w, QStringLiteral("Koszty działu 1"));
         },
         QStringLiteral("K'1"), QStringLiteral("Indprg = 'QV' AND Indwks = 'K''1'"),
         [](Dictionaries* t) {
             const QVariant symbol = t->Wartosc(QStringLiteral("SELECT min(Indwks) FROM swwks WHERE Indprg = 'QV'"));
             t->Rachunek(QStringLiteral("Indwks"), {symbol});
             return symbol;
         },
         QStringLiteral("Wyróżnik nie może zostać usunięty, ponieważ mają go rachunki.")},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.forma);
        controls::QorCombo* kombo = Kombo(p.tag, p.kombo);
        const int wpisy = Ile(QStringLiteral("SELECT * FROM ") + p.tabela);
        const int pozycje = kombo->ListCount();
        lists::DictionaryForm* w = Otworz(p.menu, p.forma);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), p.tytul);
        EXPECT_FALSE(w->isModal());
        auto* lista = C<controls::QorList>(w, p.lista);
        // Every entry of the dictionary is listed, as its combo lists it, and shown whole.
        EXPECT_EQ(lista->ListCount(), Ile(p.kombo));
        const QListWidget* wiersze = lista->listWidget();
        for (int i = 0; i < wiersze->count(); ++i) {
            const QString tekst = wiersze->item(i)->text();
            EXPECT_LE(wiersze->fontMetrics().horizontalAdvance(tekst), wiersze->viewport()->width() - 8) << tekst.toStdString();
        }

        // Added.
        B(w, "cmdNowy")->click();
        EXPECT_TRUE(w->NowyWpis());
        p.wpisz(w);
        EXPECT_TRUE(B(w, "cmdZapisz")->isEnabled());
        B(w, "cmdZapisz")->click();
        EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM ") + p.tabela + QStringLiteral(" WHERE ") + p.gdzie), 1);
        EXPECT_EQ(w->Tryb(), QStringLiteral("Właściwości"));
        const QVariant klucz = p.klucz.isValid() ? p.klucz : lista->Value();
        EXPECT_EQ(lista->Value().toString(), klucz.toString());
        EXPECT_EQ(kombo->ListCount(), pozycje + 1);
        EXPECT_TRUE(kombo->Exists(klucz));

        // Corrected: the combo shows the new name.
        Nazwa(w, QStringLiteral("Poprawiony"));
        B(w, "cmdZapisz")->click();
        EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM ") + p.tabela + QStringLiteral(" WHERE nazwa = 'Poprawiony'")), 1);
        kombo->setValue(klucz);
        EXPECT_TRUE(kombo->Text().endsWith(QStringLiteral("Poprawiony"))) << kombo->Text().toStdString();

        // Deleted.
        B(w, "cmdUsun")->click();
        EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM ") + p.tabela), wpisy);
        EXPECT_EQ(kombo->ListCount(), pozycje);
        EXPECT_FALSE(kombo->Exists(klucz));

        // An entry in use is kept, with a message.
        if (p.uzyj) {
            const QVariant uzyty = p.uzyj(this);
            lista->setValue(uzyty);
            ASSERT_EQ(lista->Value().toString(), uzyty.toString());
            B(w, "cmdUsun")->click();
            EXPECT_EQ(Pytania().value(Pytania().size() - 1), p.wUzyciu);
            EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM ") + p.tabela), wpisy);
        }
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(w->close());
        Events();
    }
}

TEST_F(Dictionaries, TheInsertKeyOpensTheRegisteredWindowsModally) {
    const struct {
        const char* forma;
        QString kod;
        QString tytul;
    } przypadki[] = {
        {"sloSWUSK", QString(), QStringLiteral("Urzędy skarbowe")},
        {"sloSWWKS", QStringLiteral("QV"), QStringLiteral("Wyróżniki księgowe")},
        {"sloSWGUM", QString(), QStringLiteral("Źródła przychodów wg PIT-11")},
        {"sloSWFPL", QString(), QStringLiteral("Formy płatności")},
        {"sloSWDNI", QString(), QStringLiteral("Terminy płatności")},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.forma);
        auto* wlasciciel = keep(new QDialog);
        wlasciciel->show();
        QString tytul;
        bool modalny = false;
        QTimer::singleShot(0, [&] {
            QWidget* w = nullptr;
            if (!core::FormFind(QString::fromLatin1(c.forma), w)) return;
            tytul = w->windowTitle();
            modalny = w->isModal() && w->parentWidget() == wlasciciel;
            w->close();
        });
        QPointer<QWidget> okno;
        core::SlownikShow(okno, QString::fromLatin1(c.forma), wlasciciel, c.kod);
        EXPECT_EQ(tytul, c.tytul);
        EXPECT_TRUE(modalny);
        EXPECT_TRUE(okno.isNull());
    }
}

// The tax offices' list is wide enough for their names.
TEST_F(Dictionaries, TheTaxOfficesListShowsTheirNamesWhole) {
    QPointer<QWidget> okno;
    QStringList uciete;
    QTimer::singleShot(0, [&] {
        QWidget* w = nullptr;
        if (!core::FormFind(QStringLiteral("sloSWUSK"), w)) return;
        auto* lista = C<controls::QorList>(w, "lstSWUSK");
        auto* widok = lista->findChild<QAbstractItemView*>();
        if (!widok || lista->entries().isEmpty()) {
            uciete << QStringLiteral("no list");
        } else {
            for (const auto& e : lista->entries())
                if (widok->fontMetrics().horizontalAdvance(e.text) + 8 > widok->viewport()->width()) uciete << e.text;
        }
        w->close();
    });
    core::SlownikShow(okno, QStringLiteral("sloSWUSK"), main_.get(), QString());
    EXPECT_TRUE(uciete.isEmpty()) << uciete.join(u',').toStdString();
}

TEST_F(Dictionaries, SavingAPeriodRefreshesTheMainWindowsMonthSelector) {
    auto* okres = main_->findChild<controls::QorCombo*>(QStringLiteral("cmbOkres"));
    ASSERT_NE(okres, nullptr);
    const int przed = okres->ListCount();
    lists::DictionaryForm* w = Otworz("mnuSloOkresy", "sloDBOKO");
    ASSERT_NE(w, nullptr);
    B(w, "cmdNowy")->click();
    B(w, "cmdZapisz")->click();
    EXPECT_EQ(okres->ListCount(), przed + 1);
    okres->setValue(QStringLiteral("1.2025"));
    EXPECT_EQ(okres->Text(), QStringLiteral("01.2025"));
}

TEST_F(Dictionaries, BadInputIsRefusedNamingTheFieldAndKeepsWhatWasTyped) {
    const struct {
        const char* name;
        const char* menu;
        const char* forma;
        QString tabela;
        std::function<void(QWidget*)> wpisz;
        QString komunikat;
        const char* pole;  // a line the form keeps
        QString tekst;
    } przypadki[] = {
        {"text in the number of days", "mnuSloTerPlat", "sloSWDNI", QStringLiteral("swdni"),
         [](QWidget* w) { Pisz(C<QLineEdit>(w, "txtInddni"), QStringLiteral("dwa")); },
         QStringLiteral("Pole „Dni płatności” musi zawierać liczbę całkowitą."), "txtInddni", QStringLiteral("dwa")},
        {"a number of days that exists", "mnuSloTerPlat", "sloSWDNI", QStringLiteral("swdni"),
         [](QWidget* w) {
             Pisz(C<QLineEdit>(w, "txtInddni"), QStringLiteral("14"));
             Nazwa(w, QStringLiteral("Dwa tygodnie"));
         },
         QStringLiteral("Wpis o podanej wartości pola „Dni płatności” już istnieje."), "txtNazwa", QStringLiteral("Dwa tygodnie")},
        {"month 13", "mnuSloOkresy", "sloDBOKO", QStringLiteral("dboko"),
         [](QWidget* w) { C<controls::QorNumber>(w, "txtMiesiac")->setValue(13); },
         QStringLiteral("Pole „Miesiąc” musi zawierać liczbę od 1 do 12."), "txtNazwa", QStringLiteral("Styczeń")},
        {"year 1899", "mnuSloOkresy", "sloDBOKO", QStringLiteral("dboko"),
         [](QWidget* w) { C<controls::QorNumber>(w, "txtRok")->setValue(1899); },
         QStringLiteral("Pole „Rok” musi zawierać liczbę od 1900 do 9999."), "txtNazwa", QStringLiteral("Styczeń")},
        {"a period that exists", "mnuSloOkresy", "sloDBOKO", QStringLiteral("dboko"),
         [](QWidget* w) { C<controls::QorNumber>(w, "txtRok")->setValue(2024); },
         QStringLiteral("Wpis o podanej wartości pola „Miesiąc”, „Rok” już istnieje."), "txtNazwa", QStringLiteral("Styczeń")},
        {"an over-long income source", "mnuSloRodzUmo", "sloSWGUM", QStringLiteral("swgum"),
         [](QWidget* w) {
             C<controls::QorNumber>(w, "txtIndgum")->setValue(12);
             Nazwa(w, QString(51, QLatin1Char('x')));
         },
         QStringLiteral("Pole „Nazwa źródła przychodu - wg PIT-11” może mieć najwyżej 50 znaków."), nullptr, QString()},
        {"a marker that exists", "mnuSloWyrozniki", "sloSWWKS", QStringLiteral("swwks"),
         [](QWidget* w) { Pisz(C<QLineEdit>(w, "txtIndwks"), QStringLiteral("KO")); },
         QStringLiteral("Wpis o podanej wartości pola „Symbol” już istnieje."), "txtIndwks", QStringLiteral("KO")},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.name);
        const int wpisy = Ile(QStringLiteral("SELECT * FROM ") + c.tabela);
        lists::DictionaryForm* w = Otworz(c.menu, c.forma);
        ASSERT_NE(w, nullptr);
        B(w, "cmdNowy")->click();
        c.wpisz(w);
        EXPECT_TRUE(B(w, "cmdZapisz")->isEnabled());
        B(w, "cmdZapisz")->click();
        EXPECT_EQ(Pytania().value(Pytania().size() - 1), c.komunikat);
        EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM ") + c.tabela), wpisy);
        EXPECT_TRUE(w->NowyWpis());
        EXPECT_TRUE(B(w, "cmdZapisz")->isEnabled());
        if (c.pole) {
            EXPECT_EQ(C<QLineEdit>(w, c.pole)->text(), c.tekst);
        }
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(' ')).toStdString();
        user_->queueMessage(ui::Answer::No);
        EXPECT_TRUE(w->close());
        Events();
    }
}

TEST_F(Dictionaries, ThePeriodsWindowNamesTheMonthAndStaysEditableForLevelD) {
    Uprawnienia(QStringLiteral("EDW"));
    lists::DictionaryForm* w = Otworz("mnuSloOkresy", "sloDBOKO");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(B(w, "cmdNowy")->isEnabled());
    EXPECT_EQ(C<controls::QorList>(w, "lstDBOKO")->Value().toString(), QStringLiteral("12.2024"));
    B(w, "cmdNowy")->click();
    // The name of the month typed, when the name is empty and the month field is left.
    auto* miesiac = C<controls::QorNumber>(w, "txtMiesiac");
    C<QLineEdit>(w, "txtNazwa")->clear();
    miesiac->setValue(3);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(miesiac->lineEdit(), &out);
    EXPECT_EQ(C<QLineEdit>(w, "txtNazwa")->text(), QStringLiteral("Marzec"));
    EXPECT_EQ(sloDBOKO::MiesiacNazwa(12), QStringLiteral("Grudzień"));
    EXPECT_EQ(sloDBOKO::MiesiacNazwa(13), QString());
    // Years run up to 9999.
    C<controls::QorNumber>(w, "txtRok")->setValue(9999);
    B(w, "cmdZapisz")->click();
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM dboko WHERE miesiac = 3 AND rok = 9999")), 1);
    w->close();
    Events();

    // Another dictionary is only viewed at that level; its menu item is closed to it anyway.
    lists::DictionaryForm* f = Otworz("mnuSloFormyPlat", "sloSWFPL");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(B(f, "cmdNowy")->isEnabled());
    C<QCheckBox>(f, "cbAutoRozlicz")->toggle();
    EXPECT_FALSE(B(f, "cmdZapisz")->isEnabled());
}

TEST_F(Dictionaries, EditsOfNumberBoxesEnableSaveAndTheClosingQuestion) {
    for (const char* pole : {"txtMiesiac", "txtRok"}) {
        SCOPED_TRACE(pole);
        db().Execute(QStringLiteral("DELETE FROM dboko"));
        lists::DictionaryForm* w = Otworz("mnuSloOkresy", "sloDBOKO");
        ASSERT_NE(w, nullptr);
        B(w, "cmdNowy")->click();  // an empty table: nothing proposed
        EXPECT_FALSE(B(w, "cmdZapisz")->isEnabled());
        Pisz(C<controls::QorNumber>(w, pole)->lineEdit(), QStringLiteral("2"));
        EXPECT_TRUE(B(w, "cmdZapisz")->isEnabled());
        user_->queueMessage(ui::Answer::No);
        EXPECT_TRUE(w->close());
        EXPECT_EQ(Pytania().value(Pytania().size() - 1), QStringLiteral("Dane zostały zmienione. Zapisać zmiany?"));
        Events();
    }
}

// A dictionary opened and left at once with Esc, as it opened or on another entry: nothing was
// changed, so nothing is asked.
TEST_F(Dictionaries, EscRightAfterOpeningAsksNothing) {
    const std::pair<const char*, const char*> slowniki[] = {
        {"mnuSloGrupyZle", "sloSWGZB"}, {"mnuSloRodzUmo", "sloSWGUM"},  {"mnuSloUrzSkar", "sloSWUSK"},
        {"mnuSloFormyPlat", "sloSWFPL"}, {"mnuSloTerPlat", "sloSWDNI"}, {"mnuSloWyrozniki", "sloSWWKS"},
        {"mnuSloOkresy", "sloDBOKO"},    {"mnuSloUmowy", "sloSWUMO"}};
    for (const auto& [menu, forma] : slowniki) {
        for (const int jak : {0, 1, 2}) {
            const bool inny = jak == 1;
            SCOPED_TRACE(std::string(forma) + (jak == 1 ? " on another entry" : jak == 2 ? " after a drop-down list" : ""));
            mainwindow::Run(QString::fromLatin1(menu));
            QWidget* znaleziony = nullptr;
            ASSERT_TRUE(core::FormFind(QString::fromLatin1(forma), znaleziony));
            QPointer<QWidget> w = znaleziony;
            Events();
            const qsizetype przed = Pytania().size();
            if (inny) {
                auto* lista = w->findChild<controls::QorList*>();
                ASSERT_NE(lista, nullptr);
                QKeyEvent dol(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(lista->listWidget(), &dol);
                Events();
            }
            if (jak == 2) {
                for (QComboBox* c : w->findChildren<QComboBox*>()) {
                    if (!c->isVisible() || !c->isEnabled()) continue;
                    c->setFocus();
                    c->showPopup();
                    Events();
                    QWidget* popup = QApplication::activePopupWidget();
                    QKeyEvent zamknij(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(popup ? popup : c, &zamknij);
                    Events();
                    EXPECT_EQ(Pytania().mid(przed), QStringList()) << c->objectName().toStdString() << c->parentWidget()->objectName().toStdString();
                }
            }
            QWidget* cel = QApplication::focusWidget() && QApplication::focusWidget()->window() == w ? QApplication::focusWidget() : w.data();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(cel, &esc);
            Events();
            EXPECT_EQ(Pytania().mid(przed), QStringList());
            if (w) w->close();
            Events();
        }
    }
}

TEST_F(Dictionaries, SettingTheMarkersProgramAsksFirstThenShowsTheSelectedMarker) {
    db().Execute(QStringLiteral("INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('QV', 'A', 'Pierwszy')"));
    db().Execute(QStringLiteral("INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('QV', 'B', 'Drugi')"));
    db().Execute(QStringLiteral("INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('XX', 'C', 'Obcy')"));
    auto* w = qobject_cast<sloSWWKS*>(Otworz("mnuSloWyrozniki", "sloSWWKS"));
    ASSERT_NE(w, nullptr);
    auto* lista = C<controls::QorList>(w, "lstSWWKS");
    lista->setValue(QStringLiteral("B"));
    C<QLineEdit>(w, "txtNazwa")->setText(QStringLiteral("Zmieniony"));

    // Cancel: nothing changes.
    user_->queueMessage(ui::Answer::Cancel);
    w->UstawProgram(QStringLiteral("XX"), QStringLiteral("Inne"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wyróżniki księgowe umów (rachunków)"));
    EXPECT_EQ(C<QLineEdit>(w, "txtNazwa")->text(), QStringLiteral("Zmieniony"));

    // No: the other program's markers, the selected one read.
    user_->queueMessage(ui::Answer::No);
    w->UstawProgram(QStringLiteral("XX"), QStringLiteral("Inne"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Inne"));
    EXPECT_EQ(lista->ListCount(), 1);
    EXPECT_EQ(C<QLineEdit>(w, "txtIndwks")->text(), QStringLiteral("C"));
    EXPECT_TRUE(B(w, "cmdUsun")->isEnabled());
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swwks WHERE nazwa = 'Zmieniony'")), 0);

    // The menu brings back this program's markers.
    mainwindow::Run(QStringLiteral("mnuSloWyrozniki"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wyróżniki księgowe umów (rachunków)"));
    EXPECT_EQ(C<QLineEdit>(w, "txtIndwks")->text(), lista->Value().toString());
    B(w, "cmdUsun")->click();
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swwks WHERE Indprg = 'XX'")), 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace ctest
