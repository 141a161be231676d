// Every window the main window's commands open, looked over at 1366×768: a label with an
// accelerator mark has its buddy (else the "&" shows and Alt+letter goes nowhere), no label, tab,
// list heading or button text is wider than its control, a tab bar shows every tab without scroll
// arrows, a frame holds its controls and lies inside its page, and a window's title fits its width.
// Every window but the main one and its lists is looked over again in each common sans face at 9 and
// 10 pt, texts whole, and at 11 and 12 pt, texts as high as their line, choices and rows of columns
// whole.
#include "app/assembly.h"
#include "bills/dokUMRCH.h"
#include "contracts/dokUMUMO.h"
#include "contracts/dajUMUMO.h"
#include "contractors/dajSWBIO.h"
#include "definitions/kreRejUm.h"
#include "lists/dlgFiltrEdycja.h"
#include "lists/dlgFiltrUstaw.h"
#include "lists/dlgZnajdz.h"
#include <QStackedWidget>
#include "core/dlgError.h"
#include "core/errorshow.h"
#include "definitions/frmRichBox.h"
#include "lists/frmInCmb.h"
#include "lists/frmInput.h"
#include "mainwindow/frmSplash.h"
#include "databases/dlgBazaHaslo.h"
#include "databases/dlgUserHaslo.h"
#include "databases/dlgUserLista.h"
#include "platform/controls/combocaly.h"
#include "platform/controls/qorlist.h"
#include "core/settings.h"
#include "core/state.h"
#include "definitions/widgetRejestr.h"
#include "fundor/fundor.h"
#include "mainwindow/commands.h"
#include "mainwindow/hooks.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/state.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"
#include "session/session.h"
#include "support/faces.h"
#include "support/login.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QHash>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace {

// Commands that open no window: they end the program, change or copy the database, start
// another program, arrange windows or act on rows.
const QSet<QString> kBezOkna = {
    "mnuZakoncz",          "mnuNarzOdtworz",       "mnuNarzArchiw",        "mnuNarzZapisz",   "mnuNarzDefrag",
    "mnuNarzNapraw",       "mnuNarzKreator",       "mnuNarzWersja",        "mnuNarzZmienUzyt", "mnuBazaOtworz",
    "mnuOknoKaskada",      "mnuOknoPoziomo",       "mnuOknoPionowo",       "mnuOknoUporzadkuj", "mnuPomocSpis",
    "mnuPomocIndeks",      "mnuPomocPodrecznik",   "mnuPomocInternet",     "mnuPomocPytanie", "mnuEdycjaZaznaczWiersze",
    "mnuEdycjaKopiujWiersze", "mnuKarSumuj",       "mnuRSSumuj",           "mnuRSZaznacz",    "mnuRSKopiuj",
    "mnuRSZapisz",         "mnuRSUsun",            "mnuRSNowy",            "mnuRSPopraw",
    "mnuRSRachunek"};

const char* const kMenus[] = {"mnuBaza",  "mnuEdycja", "mnuKartoteka", "mnuSlownik", "mnuParametry",
                              "mnuRaport", "mnuOkno",   "mnuPomoc",     "mnuRSlownik"};

const QSize kEkran(1366, 768);

// Windows the walk opens from inside others, by the window they open from: what the user does
// there to open them (each is looked over, then cancelled, as the others are).
const QHash<QString, std::function<void(QWidget*)>> kZagniezdzone = {
    // A user's access to the registers.
    {QStringLiteral("dlgBazaUzyt"),
     [](QWidget* w) {
         auto* uzytkownicy = w->findChild<controls::QorList*>(QStringLiteral("lstUzytProg"));
         if (uzytkownicy && uzytkownicy->ListCount() > 0) uzytkownicy->setListIndex(0);
         w->findChild<QPushButton*>(QStringLiteral("cmdRejestry"))->click();
     }},
    // The report identifiers, the export, the preview.
    {QStringLiteral("rapPrint"),
     [](QWidget* w) {
         if (auto* a = w->findChild<QAction*>(QStringLiteral("mnuUstawIdent"))) a->trigger();
         w->findChild<QPushButton*>(QStringLiteral("cmdExport"))->click();
         w->findChild<QPushButton*>(QStringLiteral("cmdPodglad"))->click();
     }},
    // The export's parameters.
    {QStringLiteral("rapExport"), [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("cmdParametry"))->click(); }},
};

bool maZnak(const QString& t) { return QString(t).remove(QStringLiteral("&&")).contains(u'&'); }

// The text as shown: the accelerator marks go, "&&" stays one "&".
QString widoczny(const QString& t) {
    QString w;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'&' && i + 1 < t.size()) ++i;
        w += t[i];
    }
    return w;
}

int szerokosc(const QFontMetrics& fm, const QString& t) {
    int w = 0;
    for (const QString& linia : widoczny(t).split(u'\n')) w = std::max(w, fm.horizontalAdvance(linia));
    return w;
}

class Przeglad {
public:
    QStringList usterki;
    QSet<QString> obejrzane;

    // A window by its name, or by its class when it has none.
    static QString nazwaOkna(const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }

    void okno(QWidget* w) {
        if (!w) return;
        const QString nazwa = nazwaOkna(w);
        // One window class serves several reports: each title is looked over once.
        const QString klucz = nazwa + u'|' + w->windowTitle();
        if (obejrzane.contains(klucz)) return;
        obejrzane.insert(klucz);
        // The watch that cancels modal windows waits while one is looked over.
        zajety = true;
        const auto koniec = qScopeGuard([this] { zajety = false; });
        tytul(w, nazwa);
        // In the program's font every window fits the screen the main window fills.
        if (w->isWindow() && (w->width() > kEkran.width() || w->height() > kEkran.height()))
            usterka(nazwa + QStringLiteral(": okno %1×%2 większe niż ekran").arg(w->width()).arg(w->height()));
        strony(w, nazwa, true);
        // The main window and its lists take their fonts their own way.
        if (!w->isWindow() || qobject_cast<QMainWindow*>(w)) return;
        wTwarzach(w, nazwa);
    }

    // A window, or a part of one, in each face at each size, given as a desktop gives its font:
    // the application's font, which reaches the windows as an event.
    void wTwarzach(QWidget* w, const QString& nazwa) {
        zajety = true;
        const QFont pulpit = QApplication::font();
        const auto koniec = qScopeGuard([this, pulpit] {
            QApplication::setFont(pulpit);
            QCoreApplication::processEvents();
            zajety = false;
        });
        for (const QString& twarz : twarze) {
            for (int punkty : {9, 10, 11, 12}) {
                QFont czcionka(twarz);
                czcionka.setPointSize(punkty);
                QApplication::setFont(czcionka);
                // The font reaches the windows as an event, and a status bar lays out its panels
                // some turns of the loop after its font changes.
                for (int tura = 0; tura < 6; ++tura) QCoreApplication::processEvents();
                strony(w, nazwa + QStringLiteral(" (%1 %2 pt)").arg(twarz).arg(punkty), punkty <= 10);
            }
        }
    }

    QStringList twarze;
    bool zajety = false;

private:
    // Every page of every tab set, as the user would turn them.
    void strony(QWidget* w, const QString& nazwa, bool szerokosci) {
        widoczne(w, nazwa, szerokosci);
        for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
            if (!t->isVisible()) continue;
            const int biezaca = t->currentIndex();
            for (int i = 0; i < t->count(); ++i) {
                if (!t->isTabVisible(i)) continue;
                t->setCurrentIndex(i);
                QCoreApplication::processEvents();
                widoczne(w, nazwa, szerokosci);
            }
            t->setCurrentIndex(biezaca);
        }
    }

    void usterka(const QString& tekst) {
        if (!usterki.contains(tekst)) usterki << tekst;
    }

    // A control by its name, or by its parent's (the library's boxes hold a plain one inside).
    static QString nazwaKontrolki(const QWidget* c) {
        if (!c->objectName().isEmpty() || !c->parentWidget()) return c->objectName();
        return c->parentWidget()->objectName();
    }

    // The title bar shows the title in bold beside its icon and buttons.
    void tytul(QWidget* w, const QString& nazwa) {
        if (!w->isWindow() || w->windowTitle().isEmpty()) return;
        QFont pogrubiona = w->font();
        pogrubiona.setBold(true);
        constexpr int kPrzyciskiTytulu = 90;
        if (QFontMetrics(pogrubiona).horizontalAdvance(w->windowTitle()) + kPrzyciskiTytulu > w->width())
            usterka(nazwa + QStringLiteral(": tytuł \"") + w->windowTitle() + QStringLiteral("\" ucięty"));
    }

    // A text is as high as its font's line; a box or button also holds its frame around it.
    void wysokosci(QWidget* w, const QString& nazwa) {
        const auto niska = [&](QWidget* c, int potrzeba, int jest) {
            if (jest < potrzeba)
                usterka(nazwa + QStringLiteral(": ") + c->objectName() + QStringLiteral(" (") +
                        QString::fromLatin1(c->metaObject()->className()) +
                        QStringLiteral(") niższa niż tekst (%1 z %2)").arg(jest).arg(potrzeba));
        };
        constexpr int kRama = 4;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisible()) continue;
            const int linia = c->fontMetrics().height();
            if (auto* l = qobject_cast<QLabel*>(c)) {
                const bool bogaty = l->textFormat() == Qt::RichText ||
                                    (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
                if (l->text().isEmpty() || bogaty) continue;
                if (l->wordWrap()) niska(l, l->heightForWidth(l->width()), l->height());
                else niska(l, linia, l->contentsRect().height() - 2 * l->margin());
            } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
                if (!static_cast<QAbstractButton*>(c)->text().isEmpty()) niska(c, linia, c->height());
            } else if (auto* b = qobject_cast<QPushButton*>(c)) {
                if (!b->text().isEmpty()) niska(c, linia + kRama, c->height());
            } else if (qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                       (qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c->parentWidget()) &&
                        !qobject_cast<QAbstractSpinBox*>(c->parentWidget()))) {
                niska(c, linia + kRama, c->height());
            } else if (auto* t = qobject_cast<QTabBar*>(c)) {
                // A tab the window hides is not shown.
                for (int i = 0; i < t->count(); ++i)
                    if (t->isTabVisible(i) && t->tabRect(i).height() < linia)
                        usterka(nazwa + QStringLiteral(": zakładka \"") + t->tabText(i) + QStringLiteral("\" niższa niż tekst"));
            } else if (auto* g = qobject_cast<QGroupBox*>(c); g && !g->title().isEmpty()) {
                // The title stands clear of the frame's controls.
                QStyleOptionGroupBox opt;
                opt.initFrom(g);
                opt.text = g->title();
                opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
                const QRect napis = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
                niska(g, linia, napis.height());
                for (QWidget* d : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (d->isVisible() && !d->isWindow() && d->geometry().intersects(napis))
                        usterka(nazwa + QStringLiteral(": ") + d->objectName() + QStringLiteral(" na tytule ramki ") +
                                g->objectName());
            }
        }
    }

    // A selector shows every entry it offers whole, the one chosen and those it may be set to, as
    // the closed box shows it; a box the user may type in, in its edit line.
    void wybory(QWidget* w, const QString& nazwa) {
        for (QComboBox* c : w->findChildren<QComboBox*>()) {
            if (!c->isVisible()) continue;
            int pole = 0;
            if (const QLineEdit* e = c->lineEdit()) {
                const QMargins m = e->textMargins();
                pole = e->contentsRect().width() - m.left() - m.right() - 2 * controls::ComboCaly::kMarginesLinii;
            } else {
                QStyleOptionComboBox opcja;
                opcja.initFrom(c);
                pole = c->style()->subControlRect(QStyle::CC_ComboBox, &opcja, QStyle::SC_ComboBoxEditField, c).width();
            }
            // The editor's face box lists the faces this machine has, whatever their names: its list
            // shows them whole, the closed box the one chosen.
            QStringList wpisy{c->currentText()};
            if (c->objectName() != QLatin1String("cmbFontName"))
                for (int i = 0; i < c->count(); ++i) wpisy << c->itemText(i);
            for (const QString& wpis : std::as_const(wpisy)) {
                const QString tekst = controls::ComboCaly::Pokazany(wpis);
                if (const int potrzeba = c->fontMetrics().horizontalAdvance(tekst); potrzeba > pole)
                    usterka(nazwa + QStringLiteral(": wybór ") + nazwaKontrolki(c) + QStringLiteral(" \"") + tekst +
                            QStringLiteral("\" ucięty (%1 z %2)").arg(pole).arg(potrzeba));
            }
        }
    }

    // A list of columns ("id<TAB>name": users, registers) shows each row whole.
    void listy(QWidget* w, const QString& nazwa) {
        for (QListWidget* l : w->findChildren<QListWidget*>()) {
            if (!l->isVisible()) continue;
            for (int i = 0; i < l->count(); ++i) {
                const QString tekst = l->item(i)->text();
                if (!tekst.contains(u'\t')) continue;
                if (const int potrzeba = l->sizeHintForIndex(l->model()->index(i, 0)).width();
                    potrzeba > l->viewport()->width())
                    usterka(nazwa + QStringLiteral(": wiersz listy ") + nazwaKontrolki(l) + QStringLiteral(" \"") +
                            QString(tekst).replace(u'\t', u' ') +
                            QStringLiteral("\" ucięty (%1 z %2)").arg(l->viewport()->width()).arg(potrzeba));
            }
        }
    }

    void widoczne(QWidget* w, const QString& nazwa, bool szerokosci) {
        wysokosci(w, nazwa);
        wybory(w, nazwa);
        listy(w, nazwa);
        if (!szerokosci) return;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().isEmpty()) continue;
            const bool bogaty = l->textFormat() == Qt::RichText ||
                                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            if (!bogaty && maZnak(l->text()) && !l->buddy())
                usterka(nazwa + QStringLiteral(": etykieta ") + l->objectName() + QStringLiteral(" \"") + l->text() +
                        QStringLiteral("\" bez pola"));
            if (bogaty) continue;
            if (l->wordWrap()) {
                // A wrapped label breaks between words; a word wider than the label is cut in two.
                for (const QString& slowo : widoczny(l->text()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    if (l->fontMetrics().horizontalAdvance(slowo) > l->contentsRect().width() - 2 * l->margin())
                        usterka(nazwa + QStringLiteral(": etykieta ") + l->objectName() + QStringLiteral(" \"") +
                                l->text() + QStringLiteral("\" łamie słowo \"") + slowo + u'"');
                continue;
            }
            const int miejsce = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
            if (const int potrzeba = szerokosc(l->fontMetrics(), l->text()); potrzeba > miejsce)
                usterka(nazwa + QStringLiteral(": etykieta ") + l->objectName() + QStringLiteral(" \"") + l->text() +
                        QStringLiteral("\" ucięta (%1 z %2)").arg(miejsce).arg(potrzeba));
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || b->text().isEmpty() || qobject_cast<QToolButton*>(b)) continue;
            int potrzeba = szerokosc(b->fontMetrics(), b->text());
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
                potrzeba += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                            b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            else
                potrzeba += 4;  // the frame
            if (potrzeba > b->width())
                usterka(nazwa + QStringLiteral(": przycisk ") + b->objectName() + QStringLiteral(" \"") + b->text() +
                        QStringLiteral("\" ucięty"));
        }
        if (w->isWindow() && !w->layout())
            for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (c->isVisible() && !c->isWindow() && !w->rect().contains(c->geometry()))
                    usterka(nazwa + QStringLiteral(": ") + c->objectName() + QStringLiteral(" poza oknem"));
        for (QGroupBox* g : w->findChildren<QGroupBox*>()) {
            if (!g->isVisible()) continue;
            if (g->parentWidget() && !g->parentWidget()->rect().contains(g->geometry()))
                usterka(nazwa + QStringLiteral(": ramka ") + g->objectName() + QStringLiteral(" wystaje poza ") +
                        g->parentWidget()->objectName());
            for (QWidget* c : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (c->isVisible() && !c->isWindow() && !g->rect().contains(c->geometry()))
                    usterka(nazwa + QStringLiteral(": ") + c->objectName() + QStringLiteral(" poza ramką ") + g->objectName());
        }
        for (QTabBar* t : w->findChildren<QTabBar*>()) {
            if (!t->isVisible()) continue;
            for (QToolButton* strzalka : t->findChildren<QToolButton*>())
                if (strzalka->isVisible()) {
                    usterka(nazwa + QStringLiteral(": zakładki \"") + t->tabText(0) + QStringLiteral("\"… przewijane"));
                    break;
                }
            const int odstep = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t) / 2;
            for (int i = 0; i < t->count(); ++i) {
                if (!t->isTabVisible(i)) continue;
                if (t->elideMode() != Qt::ElideNone && !t->tabToolTip(i).isEmpty()) continue;
                if (szerokosc(t->fontMetrics(), t->tabText(i)) + odstep > t->tabRect(i).width())
                    usterka(nazwa + QStringLiteral(": zakładka \"") + t->tabText(i) + QStringLiteral("\" ucięta"));
            }
        }
        for (QHeaderView* h : w->findChildren<QHeaderView*>()) {
            if (!h->isVisible() || h->orientation() != Qt::Horizontal || !h->model()) continue;
            const int margines = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            QFont pogrubiona = h->font();
            pogrubiona.setBold(true);  // a heading of the current column may be shown bold
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
                if (!h->model()->headerData(i, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty()) continue;
                const QString tekst = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                if (tekst.isEmpty()) continue;
                if (QFontMetrics(h->font()).horizontalAdvance(tekst) + margines > h->sectionSize(i))
                    usterka(nazwa + QStringLiteral(": nagłówek \"") + tekst + QStringLiteral("\" ucięty"));
            }
        }
        // The names of a parameter grid's rows.
        for (QTableWidget* t : w->findChildren<QTableWidget*>()) {
            if (!t->isVisible()) continue;
            for (int r = 0; r < t->rowCount(); ++r) {
                const QTableWidgetItem* item = t->item(r, 0);
                if (!item || item->text().isEmpty()) continue;
                if (t->fontMetrics().horizontalAdvance(item->text()) + 8 > t->columnWidth(0))
                    usterka(nazwa + QStringLiteral(": parametr \"") + item->text() + QStringLiteral("\" ucięty"));
            }
        }
    }
};

class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::ResetState();
        session::ResetState();
        mainwindow::ResetState();
        mainwindow::ResetHooks();
        mainwindow::ResetCommands();
        user_ = std::make_shared<ui::ScriptedResponder>();
        // A day of the demo's month: the reports' month and year take it, and preview its data.
        user_->setNow(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        previous_ = ui::install(user_);
        core::RegPakietKeyCreate();
        core::RegPakietKeyOpen();
        const QString path = dir_.file(QStringLiteral("firma.db"));
        fundor::AddDemoData(path, QString(), QDate(2024, 5, 15));
        ws_ = dao::DBEngine::CreateWorkspace(QStringLiteral("okna"));
        db_ = ws_->OpenDatabase(path, dao::OpenOptions{});
        session::UstawBaze({.BazaWorkspace = ws_, .BazaDanych = db_, .BazaPolaczona = true});
        app::Assemble();
        zaloguj();
        for (const QString& twarz : testsupport::kDesktopFaces)
            (testsupport::FaceInstalled(twarz) ? przeglad_.twarze : brakujace_) << twarz;
        mdi_ = std::make_unique<mdiMenu>();
        mdi_->resize(kEkran);
        mdi_->show();
        definitions::UstawOkresRejestr();
    }
    void TearDown() override {
        zamknijWszystko();
        mdi_.reset();
        session::ResetState();
        ws_->Close();
        ui::install(previous_);
        core::ResetState();
        mainwindow::ResetHooks();
        mainwindow::ResetCommands();
    }

    void zamknijWszystko() {
        if (mdi_ && mdi_->mdiArea) mdi_->mdiArea->closeAllSubWindows();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != mdi_.get() && w->isVisible()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // A window the program shows from elsewhere, shown and looked over.
    void pokaz(QWidget* w) {
        w->show();
        QCoreApplication::processEvents();
        przeglad_.okno(w);
    }

    // Runs an item with every modal window it raises looked over and then cancelled.
    // A list's record forms are opened from it, new and for its current row.
    void uruchom(const QString& item) {
        wykonaj([&] { mainwindow::Run(item); });
        if (mdi_->mdiArea)
            for (QMdiSubWindow* s : mdi_->mdiArea->subWindowList()) {
                QPointer<QWidget> lista = s->widget();
                for (const char* member : {"cmdNowy_Click", "cmdPopraw_Click"})
                    if (lista) wykonaj([&] { QMetaObject::invokeMethod(lista, member, Qt::DirectConnection); });
            }
        zamknijWszystko();
        // The users window reads the logged user again from the file (as a user of another
        // level): every window is walked as the user who may edit, who sees every control.
        zaloguj();
    }
    static void zaloguj() { testsupport::Zaloguj(QStringLiteral("T1"), QStringLiteral("E+W"), false, true); }

    void wykonaj(const std::function<void()>& krok) {
        QTimer straz;
        straz.setInterval(20);
        QObject::connect(&straz, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            // A window whose own windows are being opened stays until they are done.
            if (!m || przeglad_.zajety || otwierajace_.contains(m)) return;
            zajrzyj(m);
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
            else m->close();
        });
        straz.start();
        krok();
        QCoreApplication::processEvents();
        straz.stop();
        oknaNaEkranie();
    }

    void oknaNaEkranie() {
        if (mdi_->mdiArea)
            for (QMdiSubWindow* s : mdi_->mdiArea->subWindowList())
                if (s->widget()) przeglad_.okno(s->widget());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != mdi_.get() && w->isVisible() && !qobject_cast<QMenu*>(w)) zajrzyj(w);
    }

    // A window looked over, then the windows it opens, once for each of its titles (the print
    // window's reports preview alike only where their parameters let them): a modal one runs its
    // own loop, watched by a watch of its own.
    void zajrzyj(QWidget* w) {
        przeglad_.okno(w);
        const QString nazwa = Przeglad::nazwaOkna(w);
        const auto zagniezdzone = kZagniezdzone.constFind(nazwa);
        const QString klucz = nazwa + u'|' + w->windowTitle();
        if (zagniezdzone == kZagniezdzone.cend() || otwierane_.contains(klucz)) return;
        otwierane_.insert(klucz);
        QPointer<QWidget> okno(w);
        otwierajace_.insert(w);
        wykonaj([&] {
            if (okno) (*zagniezdzone)(okno);
        });
        otwierajace_.remove(w);
    }
    QSet<QString> otwierane_;
    QSet<const QWidget*> otwierajace_;

    Przeglad przeglad_;
    QStringList brakujace_;
    testsupport::TempDir dir_;
    testsupport::PrivateRegistry registry_{dir_};
    std::shared_ptr<ui::ScriptedResponder> user_;
    std::shared_ptr<ui::Responder> previous_;
    std::shared_ptr<dao::Workspace> ws_;
    std::shared_ptr<dao::Database> db_;
    std::unique_ptr<mdiMenu> mdi_;
};

TEST_F(WalkTest, EveryWindowShowsItsTextsWholeAndItsAcceleratorsWork) {
    przeglad_.okno(mdi_.get());
    for (const char* menu : kMenus) {
        QStringList items = mainwindow::Commands(QString::fromLatin1(menu)).keys();
        items.sort();
        for (const QString& item : items) {
            if (kBezOkna.contains(item)) continue;
            SCOPED_TRACE(item.toStdString());
            uruchom(item);
        }
    }
    // The record forms of contracts and bills, as their lists open them.
    for (QDialog* forma : std::initializer_list<QDialog*>{dokUMUMO::Zaladuj(mdi_.get()), dokUMRCH::Zaladuj(mdi_.get())}) {
        pokaz(forma);
        forma->close();
        delete forma;
    }
    // The log-in: the list of users, then the chosen user's password.
    {
        dlgUserLista lista(mdi_.get());
        lista.BazaListy(db_);
        pokaz(&lista);
        dlgUserHaslo haslo(mdi_.get());
        haslo.BazaHasla(db_);
        haslo.UstawIndoso(QStringLiteral("AD"));
        pokaz(&haslo);
    }
    // The password dialog as a user's name captions it.
    {
        dlgBazaHaslo haslo(mdi_.get());
        haslo.NoweHaslo(true);
        haslo.setWindowTitle(QStringLiteral("Hasło: Administrator Programu"));
        pokaz(&haslo);
    }
    // The windows the program opens from other windows or by itself; the error report with its
    // details shown.
    {
        core::dlgError blad(mdi_.get());
        blad.Fill({.error = {3045, QStringLiteral("DAO.Database"), QStringLiteral("Plik jest używany.")},
                   .errFunkcja = QStringLiteral("BaseConnect"),
                   .opis = QStringLiteral("Plik jest używany. [BaseConnect]"),
                   .polski = QStringLiteral("Baza danych jest używana przez innego użytkownika.")});
        blad.show();
        QCoreApplication::processEvents();
        blad.findChild<QPushButton*>(QStringLiteral("cmdSzczegol"))->click();
        QCoreApplication::processEvents();
        przeglad_.okno(&blad);
    }
    {
        lists::frmInput wpis(mdi_.get());
        lists::frmInCmb wybor(mdi_.get());
        frmRichBox tekst(mdi_.get());
        frmSplash powitanie;
        for (QWidget* w : std::initializer_list<QWidget*>{&wpis, &wybor, &tekst, &powitanie}) {
            pokaz(w);
            w->hide();
        }
    }
    // The list windows with their bars, the main window's selectors and status bar, and the
    // dialogs the lists open: find, filter, and the pickers.
    for (const char* item : {"mnuKarUmo", "mnuKarRach", "mnuSloZlec"}) mainwindow::Run(QString::fromLatin1(item));
    QCoreApplication::processEvents();
    // The contractor list printed, and its printout previewed.
    for (QMdiSubWindow* s : mdi_->mdiArea->subWindowList())
        if (s->widget()->objectName() == QLatin1String("karSWBIO")) mdi_->mdiArea->setActiveSubWindow(s);
    wykonaj([] { mainwindow::Run(QStringLiteral("mnuBazaDrukuj")); });
    for (QWidget* w : QApplication::topLevelWidgets())
        if (Przeglad::nazwaOkna(w) == QLatin1String("rapPrint") || Przeglad::nazwaOkna(w) == QLatin1String("rapView")) w->close();
    QCoreApplication::processEvents();
    przeglad_.wTwarzach(mdi_.get(), QStringLiteral("mdiMenu"));
    for (QMdiSubWindow* s : mdi_->mdiArea->subWindowList()) {
        QWidget* lista = s->widget();
        przeglad_.wTwarzach(lista, lista->objectName());
        lists::dlgZnajdz znajdz(lista, mdi_.get());
        lists::dlgFiltrUstaw ustaw(lista, mdi_.get());
        lists::dlgFiltrEdycja edycja(mdi_.get());
        edycja.Odczyt(QStringLiteral("Nowy"), lista, QString());
        for (QDialog* d : std::initializer_list<QDialog*>{&znajdz, &ustaw, &edycja}) {
            pokaz(d);
            d->hide();
        }
    }
    zamknijWszystko();
    for (QDialog* picker : std::initializer_list<QDialog*>{dajSWBIO::Zaladuj(mdi_.get()), dajUMUMO::Zaladuj(mdi_.get())}) {
        pokaz(picker);
        picker->hide();
    }
    // Every page of the register wizard.
    {
        definitions::kreRejUm kreator(mdi_.get());
        kreator.show();
        QCoreApplication::processEvents();
        for (int i = 0; i < kreator.strony->count(); ++i) {
            kreator.strony->setCurrentIndex(i);
            QCoreApplication::processEvents();
            przeglad_.obejrzane.remove(QStringLiteral("kreRejUm|") + kreator.windowTitle());
            przeglad_.okno(&kreator);
        }
    }
    QStringList obejrzane;
    for (const QString& klucz : std::as_const(przeglad_.obejrzane)) obejrzane << klucz.section(u'|', 0, 0);
    for (const char* okno : {"dlgBazaDostep", "dlgParRejUmo", "dlgUserHaslo", "dlgUserLista", "rapExport", "rapExppar",
                             "rapIdent", "rapView", "rapPrint", "dlgBazaUzyt", "kreRejUm", "dlgZnajdz"})
        EXPECT_TRUE(obejrzane.contains(QString::fromLatin1(okno))) << okno;
    EXPECT_GE(przeglad_.obejrzane.size(), 45) << przeglad_.obejrzane.values().join(u',').toStdString();
    EXPECT_TRUE(przeglad_.usterki.isEmpty()) << przeglad_.usterki.join(u'\n').toStdString();
    if (!brakujace_.isEmpty()) GTEST_SKIP() << "faces not installed: " << brakujace_.join(", ").toStdString();
}

}  // namespace
