#include "mdiMenu.h"
#include "ui_mdiMenu.h"

#include "core/state.h"
#include "core/widgetForms.h"
#include "core/widgetShell.h"
#include "mainwindow/commands.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmSplash.h"
#include "mainwindow/menustate.h"
#include "mainwindow/selectors.h"
#include "mainwindow/widgetEdycja.h"
#include "mainwindow/widgetObrazy.h"
#include "mainwindow/widgetPasek.h"
#include "platform/controls/qorcombo.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

using mainwindow::Selector;

namespace {
mdiMenu* current = nullptr;

// Qt reports a hidden action as disabled, whatever it was set to. An item of the row menu keeps its
// own enabled state while hidden, so it is read with the action shown for a moment.
bool ownEnabled(QAction* a) {
    if (a->isVisible()) return a->isEnabled();
    const QSignalBlocker quiet(a);
    a->setVisible(true);
    const bool enabled = a->isEnabled();
    a->setVisible(false);
    return enabled;
}
// The keys of the menus are the menus' own. A child window's frame brings commands whose keys the
// desktop chooses: on X11 desktops its Close takes Ctrl+W, the key of "Kopiuj wiersze", and the
// key then does neither. A key of the menus is taken from the frame; its Close goes by Ctrl+F4, as
// on every desktop that does not take that key either.
void klawiszeRamki(QMdiSubWindow* ramka, const QHash<QString, QAction*>& pozycje) {
    QMenu* menu = ramka ? ramka->systemMenu() : nullptr;
    if (!menu) return;
    QList<QKeySequence> zajete;
    for (const QAction* a : pozycje)
        if (a->menu() == nullptr) zajete += a->shortcuts();
    const QList<QKeySequence> zamknij = QKeySequence::keyBindings(QKeySequence::Close);
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    for (QAction* a : menu->actions()) {
        QList<QKeySequence> klawisze = a->shortcuts();
        const bool zamyka = std::any_of(klawisze.begin(), klawisze.end(),
                                        [&](const QKeySequence& k) { return zamknij.contains(k); });
        klawisze.removeIf([&](const QKeySequence& k) { return zajete.contains(k); });
        if (zamyka && !klawisze.contains(ctrlF4) && !zajete.contains(ctrlF4)) klawisze.prepend(ctrlF4);
        if (klawisze != a->shortcuts()) a->setShortcuts(klawisze);
    }
}

}  // namespace

mdiMenu::mdiMenu(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::mdiMenu>()) {
    ui->setupUi(this);
    current = this;
    setProperty("tag", core::kMdiTag);
    mdiArea = ui->mdiArea;
    coolMenu = ui->coolMenu;
    mnuRSlownik = ui->mnuRSlownik;
    setWindowIcon(QIcon(mainwindow::LogoProgramu(QSize(32, 32))));

    for (QAction* a : findChildren<QAction*>()) {
        const QString name = a->objectName();
        if (name.isEmpty()) continue;
        // Separators are named items captioned "-" in the design; a menu shows them as lines.
        if (name.startsWith(QLatin1String("mnuSep")) || name.startsWith(QLatin1String("mnuRSSep"))) {
            a->setSeparator(true);
            a->setText(QString());
        }
        items_.insert(name, a);
    }
    for (QMenu* m : findChildren<QMenu*>()) items_.insert(m->objectName(), m->menuAction());

    mainwindow::Pasek pasek = mainwindow::BudujPasek(coolMenu);
    toolMenu = pasek.toolMenu;
    tools_ = pasek.tools;
    cmbBaza = pasek.cmbBaza;
    cmbUmRejestr = pasek.cmbUmRejestr;
    cmbOkres = pasek.cmbOkres;
    probar = pasek.probar;
    bands_ = std::move(pasek.bands);
    panels_ = mainwindow::BudujStatus(ui->StatusMenu);
    connectMenus();

    mdiTimer = new QTimer(this);
    mdiTimer->setObjectName(QStringLiteral("mdiTimer"));
    mdiTimer->setInterval(60000);
    connect(mdiTimer, &QTimer::timeout, this, [] { core::AutoRefreshTick(); });

    // Back in the program (from the database creator, say): databases registered meanwhile join
    // the selector.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState stan) {
        if (stan == Qt::ApplicationActive) mainwindow::BazyOdswiez();
    });

    mainwindow::setFrame(this);
    lists::SetServices(this);
    core::FormRegistryInstall();
    core::FormRegister(this);
    qApp->installEventFilter(this);

    initialize();
    load();
}

mdiMenu::~mdiMenu() {
    if (current == this) current = nullptr;
    if (mainwindow::frame() == this) mainwindow::setFrame(nullptr);
    if (lists::Services() == this) lists::SetServices(nullptr);
}

mdiMenu* mdiMenu::Instance() { return current; }

void mdiMenu::connectMenus() {
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        QAction* a = it.value();
        if (a->isSeparator() || a->menu()) continue;
        const QString name = it.key();
        connect(a, &QAction::triggered, this, [this, a, name] {
            // A check mark is the command's to set, not the click's.
            if (a->isCheckable()) a->setChecked(!a->isChecked());
            if (rowMenuOpen_) rowMenuChosen_ = name;
            else mainwindow::Run(name);
        });
    }
    connect(ui->mnuEdycja, &QMenu::aboutToShow, this, [this] {
        mainwindow::EdycjaStan(item(QStringLiteral("mnuEdycjaWytnij")), item(QStringLiteral("mnuEdycjaKopiuj")),
                               item(QStringLiteral("mnuEdycjaWklej")));
    });
    connect(ui->mnuKartoteka, &QMenu::aboutToShow, this, [] { mainwindow::KartotekaOtwarcie(); });
    connect(ui->mnuParametry, &QMenu::aboutToShow, this, [] { mainwindow::NarzedziaOtwarcie(); });
    connect(ui->mnuOkno, &QMenu::aboutToShow, this, [this] { okna(); });

    mainwindow::CommandTable& edycja = mainwindow::Commands(QStringLiteral("mnuEdycja"));
    edycja[QStringLiteral("mnuEdycjaWytnij")] = mainwindow::EdycjaWytnij;
    edycja[QStringLiteral("mnuEdycjaKopiuj")] = mainwindow::EdycjaKopiuj;
    edycja[QStringLiteral("mnuEdycjaWklej")] = mainwindow::EdycjaWklej;
    mainwindow::Commands(QStringLiteral("mnuPomoc"))[QStringLiteral("mnuPomocOprog")] = [] {
        core::MousePointerWait();  // the box's load puts the pointer back
        frmAbout about(mdiMenu::Instance());
        about.exec();
    };
}

void mdiMenu::initialize() {
    hide();
    resize(mainwindow::Tw(9600), height());
    QCoreApplication::processEvents();
    setWindowTitle(ui::AppTitle());
    // The long date as the Polish system writes it, without the weekday it already leads with.
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    const QDate today = ui::Today();
    panels_[2]->setText(pl.toString(today, QStringLiteral("dddd")) + QStringLiteral(", ") +
                        pl.toString(today, QStringLiteral("d MMMM yyyy")));
    core::RozmiarMDIUstaw(core::state().RozmiarMDI);
    // The bands measure themselves in the font shown (the buttons before "Zleceniobiorcy" always
    // stay in view) whenever the bar's width or font changes.
    show();
    QCoreApplication::processEvents();
    // Saved widths go on once the bar has its real width.
    lists::BarsSetWidth(*bands_, caption(), 1);
}

void mdiMenu::load() {
    frmSplash::Unload();
    core::MousePointerDefault();
}

QLabel* mdiMenu::StatusPanel(int panel) const {
    return panel >= 1 && panel <= 7 ? panels_[panel - 1] : nullptr;
}

QAction* mdiMenu::item(const QString& name) const { return items_.value(name); }

QString mdiMenu::panelText(int panel) const {
    const QLabel* p = StatusPanel(panel);
    return p ? p->text() : QString();
}

void mdiMenu::setPanelText(int panel, const QString& text) {
    if (QLabel* p = StatusPanel(panel)) p->setText(text);
}

bool mdiMenu::panelEnabled(int number) const {
    QLabel* p = StatusPanel(number);
    return p && mainwindow::PanelOn(p);
}

void mdiMenu::setPanelEnabled(int number, bool enabled) {
    if (QLabel* p = StatusPanel(number)) mainwindow::SetPanelOn(p, enabled);
}

void mdiMenu::fitPanel(int panel) {
    if (QLabel* p = StatusPanel(panel)) {
        p->setMinimumWidth(qMax(mainwindow::Tw(1000), p->sizeHint().width()));
        ui->StatusMenu->update();
    }
}

controls::QorCombo* mdiMenu::selector(Selector s) const {
    switch (s) {
    case Selector::Baza: return cmbBaza;
    case Selector::UmRejestr: return cmbUmRejestr;
    case Selector::Okres: return cmbOkres;
    }
    return nullptr;
}

QVariant mdiMenu::bazaValue() const { return cmbBaza->Value(); }
QString mdiMenu::bazaText() const { return cmbBaza->Text(); }
int mdiMenu::bazaListIndex() const { return cmbBaza->ListIndex(); }

void mdiMenu::setBazaValue(const QVariant& value, bool raiseChange) {
    const bool held = cmbBaza->BlockClick();
    cmbBaza->setBlockClick(held || !raiseChange);
    cmbBaza->setValue(value);
    cmbBaza->setBlockClick(held);
}

bool mdiMenu::selectorEnabled(Selector s) const { return selector(s)->isEnabled(); }
void mdiMenu::setSelectorEnabled(Selector s, bool enabled) { selector(s)->setEnabled(enabled); }

void mdiMenu::bindSelectors(const std::shared_ptr<dao::Database>& db) {
    cmbUmRejestr->setDatabase(db);
    cmbOkres->setDatabase(db);
}

QObject* mdiMenu::activeForm() const {
    QWidget* active = core::FormActive();
    if (active && active != this) return active;
    return activeChild();
}

QObject* mdiMenu::activeChild() const {
    QMdiSubWindow* sub = mdiArea->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

void mdiMenu::activate() {
    if (auto* child = qobject_cast<QWidget*>(activeChild())) {
        core::FormActivate(child);
        child->setFocus();
        return;
    }
    activateWindow();
    setFocus();
}

void mdiMenu::arrange(mainwindow::Arrangement how) { mainwindow::Rozmiesc(mdiArea, how); }

// The open child windows listed at the end of the "Okno" menu.
void mdiMenu::okna() {
    for (QAction* a : std::as_const(oknaAkcje_)) {
        ui->mnuOkno->removeAction(a);
        delete a;
    }
    oknaAkcje_.clear();
    const QList<QMdiSubWindow*> windows = mdiArea->subWindowList();
    const QList<QWidget*> odsuniete = core::FormsOdsuniete();
    if (windows.isEmpty() && odsuniete.isEmpty()) return;
    oknaAkcje_.append(ui->mnuOkno->addSeparator());
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        QAction* a = ui->mnuOkno->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == mdiArea->currentSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { mdiArea->setActiveSubWindow(w); });
        oknaAkcje_.append(a);
    }
    // The forms a list window put out of the way are still open: their entry shows them again.
    for (QWidget* w : odsuniete) {
        QAction* a = ui->mnuOkno->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        connect(a, &QAction::triggered, this, [w = QPointer<QWidget>(w)] {
            if (!w) return;
            w->show();
            core::FormActivate(w);
        });
        oknaAkcje_.append(a);
    }
}

void mdiMenu::StartOkno() { mainwindow::StartOkno(); }
void mdiMenu::mnuNarzKreRejestr_Click() { mainwindow::Run(QStringLiteral("mnuNarzKreRejestr")); }
void mdiMenu::mnuParRejestr_Click() { mainwindow::Run(QStringLiteral("mnuParRejestr")); }
void mdiMenu::mnuSloFormyPlat_Click() { mainwindow::Run(QStringLiteral("mnuSloFormyPlat")); }

void mdiMenu::closeEvent(QCloseEvent* event) {
    // Each window closes by its own rules; one that refuses keeps the program running.
    if (!core::FormCloseAll()) {
        event->ignore();
        return;
    }
    mdiArea->closeAllSubWindows();
    if (!mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    mdiTimer->stop();
    mainwindow::ZapiszPrzyZamknieciu();
    lists::BarsSaveWidth(*bands_, caption());
    event->accept();
}

void mdiMenu::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (isMinimized()) {
        core::WaitCursor busy;
        for (const char* part : {"daj", "dokUMUMO", "dokUMRCH"})
            core::FormVisibleByName(QString::fromLatin1(part), false);
    } else if (isMaximized()) {
        {
            core::WaitCursor busy;
            for (const char* part : {"dokUMUMO", "dokUMRCH"}) core::FormVisibleByName(QString::fromLatin1(part), true);
        }
        if (panelText(1) != mainwindow::kBrakBazyStatus) setPanelText(1, QStringLiteral(" "));
    }
}

// The key-state panels follow Caps Lock, Num Lock and Insert as they are pressed.
bool mdiMenu::eventFilter(QObject* watched, QEvent* event) {
    // A frame is whole (its system menu made) once polished, before it shows.
    if (event->type() == QEvent::ChildPolished && mdiArea && watched == mdiArea->viewport())
        klawiszeRamki(qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()), items_);
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key press travels up the parents; count it where it arrives first.
        QWidget* first = QApplication::focusWidget();
        const bool arrives = first ? watched == first : static_cast<QWidget*>(watched)->isWindow();
        if (arrives && !key->isAutoRepeat()) {
            const int panel = key->key() == Qt::Key_CapsLock ? 5
                              : key->key() == Qt::Key_NumLock ? 6
                              : key->key() == Qt::Key_Insert  ? 7
                                                              : 0;
            if (panel) setPanelEnabled(panel, !panelEnabled(panel));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

lists::ProgressBarState mdiMenu::Probar() const {
    return {probar->minimum(), probar->maximum(), probar->value()};
}

void mdiMenu::SetProbar(const lists::ProgressBarState& state) {
    probar->setRange(state.minimum, state.maximum);
    probar->setValue(state.value);
}

void mdiMenu::SetKarSumujChecked(bool checked) { item(QStringLiteral("mnuKarSumuj"))->setChecked(checked); }

void mdiMenu::SetSumujButton(bool enabled, bool pressed) {
    for (QAction* b : tools_) {
        if (b->toolTip() != QLatin1String("Sumuj")) continue;
        b->setEnabled(enabled);
        b->setChecked(pressed);
        return;
    }
}

lists::RowMenuItem mdiMenu::RowMenuGet(const QString& name) const {
    lists::RowMenuItem i;
    i.name = name;
    if (QAction* a = item(name)) {
        i.caption = a->isSeparator() ? QStringLiteral("-") : a->text();
        i.visible = a->isVisible();
        i.enabled = ownEnabled(a);
        i.checked = a->isChecked();
    }
    return i;
}

void mdiMenu::RowMenuSet(const lists::RowMenuItem& i) {
    QAction* a = item(i.name);
    if (!a) return;
    if (!a->isSeparator() && !i.caption.isEmpty()) a->setText(i.caption);
    a->setVisible(i.visible);
    a->setEnabled(i.enabled);
    a->setChecked(i.checked);
}

QString mdiMenu::RowMenuExec(const QPoint& globalPos) {
    rowMenuOpen_ = true;
    rowMenuChosen_.clear();
    mnuRSlownik->exec(globalPos);
    rowMenuOpen_ = false;
    return rowMenuChosen_;
}

void mdiMenu::RowMenuRun(const QString& name) { mainwindow::Run(name); }
