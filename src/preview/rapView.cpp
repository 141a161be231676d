/*
 * The print preview window. It builds the tool bar buttons, sends each one by its tag to
 * PodgladPolecenie, and keeps the page box and zoom box in step with the page view CRView. Typed
 * or chosen zoom goes through ZoomZPola and typed pages through StronaZPola; text either one
 * rejects is ignored. Printing runs the print dialog and hands its answer to the opener's print
 * action, while raport_ owns the report on screen. Every close ends in reject, which hands the
 * enabled state and the focus back to oknoParent.
 */
#include "rapView.h"

#include "core/forms.h"
#include "platform/report/pages.h"
#include "platform/ui/ui.h"
#include "preview/drukarka.h"
#include "preview/widgetObrazy.h"
#include "ui_rapView.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolBar>

#include <optional>

namespace {

// The window's size in twips.
constexpr int kSzerokosc = 12330;
constexpr int kWysokosc = 7470;

}  // namespace

rapView::rapView(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      ui(std::make_unique<Ui::rapView>()) {
    ui->setupUi(this);
    // Application modal: no other window of the program takes input while the preview is open.
    setWindowModality(Qt::ApplicationModal);

    DodajPrzycisk(ui->butLeft, QStringLiteral("Print"), QStringLiteral("Drukuj..."));
    ui->butLeft->addSeparator();
    DodajPrzycisk(ui->butLeft, QStringLiteral("First"), QStringLiteral("Pierwsza strona"));
    DodajPrzycisk(ui->butLeft, QStringLiteral("Prev"), QStringLiteral("Poprzednia strona"));
    DodajPrzycisk(ui->butRight, QStringLiteral("Next"), QStringLiteral("Następna strona"));
    DodajPrzycisk(ui->butRight, QStringLiteral("Last"), QStringLiteral("Ostatnia strona"));
    ui->butRight->addSeparator();
    DodajPrzycisk(ui->butRight, QStringLiteral("Page"), QStringLiteral("Podgląd całej strony"), true);
    DodajPrzycisk(ui->butRight, QStringLiteral("Width"), QStringLiteral("Podgląd szerokości strony"), true);
    // Both fit buttons are checkable, and the group keeps them from being checked together.
    widok_ = new QActionGroup(this);
    widok_->addAction(przyciski_.value(QStringLiteral("Page")));
    widok_->addAction(przyciski_.value(QStringLiteral("Width")));
    // Print stays off until SetPrintAction gives an action.
    przyciski_.value(QStringLiteral("Print"))->setEnabled(false);

    QAction* zamknij = ui->butZamknij->addAction(QStringLiteral("Zamknij"));
    zamknij->setObjectName(QStringLiteral("Zamknij"));
    ui->butZamknij->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(zamknij, &QAction::triggered, this, &rapView::butZamknij_Click);

    // Any text reaches cmbZoom_Zmiana; ZoomZPola decides what counts.
    ui->cmbZoom->setValidator(nullptr);
    ui->cmbZoom->lineEdit()->installEventFilter(this);
    connect(ui->cmbZoom, &QComboBox::activated, this, [this](int i) { cmbZoom_Zmiana(ui->cmbZoom->itemText(i)); });
    connect(ui->txtStrona, &QLineEdit::returnPressed, this, &rapView::txtStrona_Enter);
    // The zoom levels the view settles on are written back into the box as plain numbers.
    connect(ui->CRView, &preview::PageView::ZoomChanged, this,
            [this](int level) { ui->cmbZoom->setEditText(QString::number(level)); });

    // The size in twips on this screen, centred on it; zoom 100 on page 1 of a blank sheet.
    const double dpi = logicalDpiX();
    // At 96 dpi this gives 822 x 498 pixels.
    resize(int(kSzerokosc * dpi / 1440.0), int(kWysokosc * dpi / 1440.0));
    // Without a primary screen the window keeps its place.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    ui->CRView->ZoomPercent(100);
}

rapView::~rapView() = default;

void rapView::DodajPrzycisk(QWidget* toolBar, const QString& tag, const QString& toolTip, bool toggle) {
    // toolBar must be a QToolBar, because the cast is not checked.
    auto* bar = static_cast<QToolBar*>(toolBar);
    QAction* a = bar->addAction(preview::PrzyciskObraz(tag), toolTip);
    a->setObjectName(tag);
    a->setProperty("tag", tag);
    a->setToolTip(toolTip);
    a->setCheckable(toggle);
    // The tag is the key in przyciski_, so a second button with the same tag would replace the
    // first there.
    przyciski_.insert(tag, a);
    connect(a, &QAction::triggered, this, [this, tag] { PodgladPolecenie(tag); });
}

QAction* rapView::Przycisk(const QString& tag) const { return przyciski_.value(tag); }

void rapView::SetReport(std::unique_ptr<const report::Pages> pages) {
    // The view lets go of the old report before it is freed.
    ui->CRView->SetReportSource(pages.get());
    raport_ = std::move(pages);
    // The page box is set from the view.
    ui->txtStrona->setText(QString::number(ui->CRView->CurrentPageNumber()));
}

void rapView::SetPrintAction(preview::PrintAction action) {
    drukuj_ = std::move(action);
    przyciski_.value(QStringLiteral("Print"))->setEnabled(bool(drukuj_));
}

void rapView::PodgladPolecenie(const QString& polecenie) {
    // Updates are off and a wait cursor is shown while the view changes, so the window repaints
    // once at the end.
    setUpdatesEnabled(false);
    std::optional<core::WaitCursor> wait(std::in_place);
    preview::PageView* view = ui->CRView;
    if (polecenie == QLatin1String("Page")) {
        // The box is cleared because a fit has no typed level; any ZoomChanged the view sends
        // writes the level in.
        ui->cmbZoom->setEditText(QString());
        view->ZoomWholePage();
    } else if (polecenie == QLatin1String("Width")) {
        ui->cmbZoom->setEditText(QString());
        view->ZoomPageWidth();
    } else if (polecenie == QLatin1String("Prev")) {
        view->ShowPreviousPage();
    } else if (polecenie == QLatin1String("First")) {
        view->ShowFirstPage();
    } else if (polecenie == QLatin1String("Next")) {
        view->ShowNextPage();
    } else if (polecenie == QLatin1String("Last")) {
        view->ShowLastPage();
    } else if (polecenie == QLatin1String("Print")) {
        // The print dialog gets a live window and the normal cursor. Both are taken again
        // afterwards, so the shared tail runs as it does for every other command.
        setUpdatesEnabled(true);
        wait.reset();
        DrukujZPodgladu();
        setUpdatesEnabled(false);
        wait.emplace();
    }
    // The page is drawn at once: there is nothing to wait for before reading its number.
    ui->txtStrona->setText(QString::number(view->CurrentPageNumber()));
    wait.reset();
    setUpdatesEnabled(true);
}

void rapView::DrukujZPodgladu() {
    // The dialog asks for a printer; without any there is nothing to choose from.
    if (preview::InstalledPrinters().isEmpty()) {
        ui::MsgBox(preview::kBrakDrukarki, ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
        return;
    }
    const std::optional<ui::PrintChoice> choice = ui::current().printDialog(preview::PodgladPrintRequest(this));
    // A cancelled dialog, or a missing print action, does nothing.
    if (!choice || !drukuj_) return;
    // The opener runs a report of its own for the print: the one on screen stays as it is.
    drukuj_(preview::OrderFrom(*choice));
}

void rapView::cmbZoom_Zmiana(const QString& text) {
    const std::optional<int> zoom = preview::ZoomZPola(text);
    if (!zoom) return;
    // Exclusive keeps one action checked, so None lets both be cleared before Exclusive is set
    // back. Text that ZoomZPola rejects returns before this and leaves the fit button as it was.
    widok_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction* a : widok_->actions()) a->setChecked(false);
    widok_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    ui->CRView->ZoomPercent(*zoom);
}

void rapView::txtStrona_Enter() {
    const std::optional<int> strona = preview::StronaZPola(ui->txtStrona->text(), ui->CRView->PageCount());
    if (!strona) return;
    setUpdatesEnabled(false);
    {
        core::WaitCursor wait;
        ui->CRView->ShowNthPage(*strona);
        // The box is rewritten from the view, so it shows the page actually reached.
        ui->txtStrona->setText(QString::number(ui->CRView->CurrentPageNumber()));
        ui->txtStrona->selectAll();
    }
    setUpdatesEnabled(true);
}

void rapView::butZamknij_Click() { close(); }

bool rapView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->cmbZoom->lineEdit() && event->type() == QEvent::KeyPress) {
        // Enter in the zoom box is taken here and consumed, so neither the combo box nor the
        // dialog acts on the same key.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmbZoom_Zmiana(ui->cmbZoom->currentText());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void rapView::keyPressEvent(QKeyEvent* e) {
    // The preview has no cancel button: Esc does not close it.
    if (e->key() == Qt::Key_Escape) {
        // QDialog would treat Esc as reject.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void rapView::reject() {
    // The preview is hidden before the parent is enabled and activated, so the parent becomes the
    // active window.
    hide();
    // QPointer reads null once the parent window has been deleted, so only a live one is touched.
    if (QWidget* parent = oknoParent) {
        parent->setEnabled(true);
        parent->activateWindow();
        // The control that had the focus there gets it again, else the window itself.
        QWidget* focus = parent->focusWidget();
        (focus ? focus : parent)->setFocus();
    }
    // Cleared so that a later close does not touch the same window again.
    oknoParent.clear();
    // The pointer returns to normal whatever cursor was in force.
    core::MousePointerDefault();
    QDialog::reject();
}
