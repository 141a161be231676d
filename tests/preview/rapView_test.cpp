/*
 * Drives the rapView preview window as a user would, through its toolbar actions, page box and
 * zoom box, over a 5-page FakePages report whose pages carry the run name "podgląd". Controls
 * finds the widgets by object name. RapViewTest builds a fresh view for each test and keeps a raw
 * pointer to the report it hands over, so tests can count that report's renders and check it is
 * still the one shown. Print tests queue dialog answers on the scripted user and give the view a
 * print action, then read the PDFs back. The last test checks that closing the window re-enables
 * and reactivates its opener.
 */
#include "fixture.h"

#include "preview/drukarka.h"
#include "preview/printout.h"
#include "preview/rapView.h"
#include "preview/pageview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QToolBar>

using previewtest::FakePages;
using previewtest::PdfPages;
using previewtest::PreviewTest;

namespace {

// A key pressed in `w`.
void Key(QWidget* w, int key) {
    // Press and release are both sent, in that order, as a real keystroke arrives. sendEvent
    // delivers them at once, so their effect is visible when Key returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The preview's controls by name.
struct Controls {
    // Each member is looked up once by object name and type with findChild, which gives null when
    // no such child exists.
    explicit Controls(rapView* v)
        : txtStrona(v->findChild<QLineEdit*>(QStringLiteral("txtStrona"))),
          cmbZoom(v->findChild<QComboBox*>(QStringLiteral("cmbZoom"))),
          CRView(v->findChild<preview::PageView*>(QStringLiteral("CRView"))),
          butLeft(v->findChild<QToolBar*>(QStringLiteral("butLeft"))),
          butRight(v->findChild<QToolBar*>(QStringLiteral("butRight"))),
          butZamknij(v->findChild<QToolBar*>(QStringLiteral("butZamknij"))) {}
    QLineEdit* txtStrona;
    QComboBox* cmbZoom;
    preview::PageView* CRView;
    QToolBar* butLeft;
    QToolBar* butRight;
    QToolBar* butZamknij;
};

class RapViewTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        view_ = std::make_unique<rapView>();
        auto pages = std::make_unique<FakePages>(5, QStringLiteral("podgląd"));
        // The raw pointer is taken before the unique_ptr moves into the view, which then owns the
        // report. shown_ stays valid only while view_ keeps that report.
        shown_ = pages.get();
        view_->SetReport(std::move(pages));
        c_ = std::make_unique<Controls>(view_.get());
    }
    void TearDown() override {
        // The view goes first, while the scripted user it was built against is still installed.
        view_.reset();
        PreviewTest::TearDown();
    }
    // Triggers the action as a click would, without the window needing to be shown.
    void Click(const QString& tag) { view_->Przycisk(tag)->trigger(); }
    QString Strona() const { return c_->txtStrona->text(); }
    // Types into the zoom box and presses Enter.
    void Zoom(const QString& text) {
        c_->cmbZoom->setEditText(text);
        // Return goes to the combo box's line edit, where the typed text is.
        Key(c_->cmbZoom->lineEdit(), Qt::Key_Return);
    }
    void Page(const QString& text) {
        c_->txtStrona->setText(text);
        Key(c_->txtStrona, Qt::Key_Return);
    }

    std::unique_ptr<rapView> view_;
    const FakePages* shown_ = nullptr;
    std::unique_ptr<Controls> c_;
};

}  // namespace

TEST_F(RapViewTest, OpensAsThePreviewWithItsControls) {
    EXPECT_EQ(view_->windowTitle(), QStringLiteral("Podgląd wydruku"));
    EXPECT_FALSE(view_->windowFlags() & Qt::WindowMinimizeButtonHint);
    // A new view starts on page 1 at 100 percent.
    EXPECT_EQ(Strona(), QStringLiteral("1"));
    EXPECT_EQ(c_->cmbZoom->currentText(), QStringLiteral("100"));
    QStringList items;
    for (int i = 0; i < c_->cmbZoom->count(); ++i) items << c_->cmbZoom->itemText(i);
    EXPECT_EQ(items, (QStringList{"25", "50", "75", "100", "150", "200", "300", "400"}));
    const struct {
        const char* tag;
        const char* tip;
    } buttons[] = {{"Print", "Drukuj..."},
                   {"First", "Pierwsza strona"},
                   {"Prev", "Poprzednia strona"},
                   {"Next", "Następna strona"},
                   {"Last", "Ostatnia strona"},
                   {"Page", "Podgląd całej strony"},
                   {"Width", "Podgląd szerokości strony"}};
    // Each tagged action must exist and carry its tool tip and an icon.
    for (const auto& b : buttons) {
        QAction* a = view_->Przycisk(QString::fromUtf8(b.tag));
        ASSERT_NE(a, nullptr) << b.tag;
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(b.tip));
        EXPECT_FALSE(a->icon().isNull()) << b.tag;
    }
    EXPECT_TRUE(c_->butLeft->actions().contains(view_->Przycisk(QStringLiteral("Print"))));
    EXPECT_TRUE(c_->butRight->actions().contains(view_->Przycisk(QStringLiteral("Width"))));
    // Nobody gave a print action: nothing to print with.
    EXPECT_FALSE(view_->Przycisk(QStringLiteral("Print"))->isEnabled());
}

TEST_F(RapViewTest, PagingButtonsAndThePageBox) {
    struct Step {
        const char* what;  // a button's tag, or "=" and a text typed into the page box
        const char* page;
    };
    // Paging stops at 1 and at 5, and a typed number is clamped ("99" shows 5). Rejected text such
    // as "0", "abc" or "" stays in the box as typed. " 2 " is trimmed to "2" once accepted. "Nic"
    // types 5, then sends an unknown command.
    const Step steps[] = {
        {"Prev", "1"}, {"First", "1"}, {"Next", "2"},   {"Next", "3"},    {"Last", "5"},  {"Next", "5"},
        {"Prev", "4"}, {"First", "1"}, {"=3", "3"},     {"=99", "5"},     {"=0", "0"},    {"=abc", "abc"},
        {"=-2", "-2"}, {"=2,5", "2,5"}, {"=1e9", "1e9"}, {"=", ""},        {"Nic", "5"},   {"= 2 ", "2"},
    };
    for (const Step& s : steps) {
        const QString what = QString::fromUtf8(s.what);
        const int before = c_->CRView->CurrentPageNumber();
        if (what.startsWith(QLatin1Char('='))) {
            Page(what.mid(1));
            // Bad text stays as typed and the page shown stays.
            if (!preview::StronaZPola(what.mid(1), 5)) {
                EXPECT_EQ(c_->CRView->CurrentPageNumber(), before) << s.what;
            } else {
                EXPECT_EQ(c_->txtStrona->selectedText(), Strona()) << s.what;
            }
        } else if (what == QLatin1String("Nic")) {
            Page(QStringLiteral("5"));
            // An unknown command name goes straight to PodgladPolecenie and must leave the box at
            // 5.
            view_->PodgladPolecenie(QStringLiteral("Nic"));
        } else {
            Click(what);
        }
        EXPECT_EQ(Strona(), QString::fromUtf8(s.page)) << s.what;
        // Only positive box text is compared with the view; rejected text such as "abc" gives 0
        // from toInt and is skipped.
        if (Strona().toInt() > 0) {
            EXPECT_EQ(c_->CRView->CurrentPageNumber(), Strona().toInt()) << s.what;
        }
    }
}

TEST_F(RapViewTest, WholePageAndWidthThenAPercentageReleasesBoth) {
    view_->show();
    QStringList zoomTexts;
    // Records every text the zoom box passes through, to see it emptied before the fitted level
    // appears.
    QObject::connect(c_->cmbZoom, &QComboBox::editTextChanged, [&](const QString& t) { zoomTexts << t; });

    Click(QStringLiteral("Page"));
    EXPECT_TRUE(view_->Przycisk(QStringLiteral("Page"))->isChecked());
    // The fitted level is read from the view, because it depends on the window's size.
    const int whole = c_->CRView->ZoomLevel();
    // Emptied, then the level the view reached.
    EXPECT_EQ(zoomTexts, (QStringList{QString(), QString::number(whole)}));

    zoomTexts.clear();
    Click(QStringLiteral("Width"));
    EXPECT_TRUE(view_->Przycisk(QStringLiteral("Width"))->isChecked());
    EXPECT_FALSE(view_->Przycisk(QStringLiteral("Page"))->isChecked());
    EXPECT_EQ(zoomTexts.value(0), QString());
    EXPECT_EQ(c_->cmbZoom->currentText(), QString::number(c_->CRView->ZoomLevel()));
    // Fitting a portrait page's width gives a higher level than fitting the whole page, because
    // the height no longer limits it.
    EXPECT_GT(c_->CRView->ZoomLevel(), whole);
    // The page width follows the window's size, and the box the level.
    const int width = c_->CRView->ZoomLevel();
    // Widening by 300 pixels must raise the width-fit level; processEvents lets the resize reach
    // the view before the level is read.
    view_->resize(view_->width() + 300, view_->height());
    QApplication::processEvents();
    EXPECT_GT(c_->CRView->ZoomLevel(), width);
    EXPECT_EQ(c_->cmbZoom->currentText(), QString::number(c_->CRView->ZoomLevel()));

    Zoom(QStringLiteral("150"));
    EXPECT_FALSE(view_->Przycisk(QStringLiteral("Page"))->isChecked());
    EXPECT_FALSE(view_->Przycisk(QStringLiteral("Width"))->isChecked());
    EXPECT_EQ(c_->CRView->ZoomLevel(), 150);

    // A choice from the list, as a click in it.
    Click(QStringLiteral("Page"));
    // activated is emitted directly with the item's index, as a click on that list entry would.
    c_->cmbZoom->activated(c_->cmbZoom->findText(QStringLiteral("75")));
    EXPECT_FALSE(view_->Przycisk(QStringLiteral("Page"))->isChecked());
    EXPECT_EQ(c_->CRView->ZoomLevel(), 75);
}

TEST_F(RapViewTest, ZoomBoxClampsAndIgnoresBadText) {
    struct Case {
        const char* text;
        int zoom;  // the level in force afterwards
    };
    const Case cases[] = {
        {"200", 200}, {"100000000000", 400}, {"5", 10}, {"", 10}, {"0", 10},
        {"-50", 10},  {"duży", 10},          {"1e9", 10}, {"2,5", 10}, {"50", 50},
    };
    for (const Case& c : cases) {
        Zoom(QString::fromUtf8(c.text));
        EXPECT_EQ(c_->CRView->ZoomLevel(), c.zoom) << c.text;
    }
    EXPECT_EQ(c_->cmbZoom->currentText(), QStringLiteral("50"));
    // The sheet at 400 percent is four times the page, not more.
    Zoom(QStringLiteral("999999"));
    // At 400 percent the sheet is four page widths: 11906 twips / 15 gives 793 pixels at 100
    // percent, times 4 is 3172, plus 100 pixels of allowance.
    EXPECT_LT(c_->CRView->widget()->width(), 11906 / 15 * 4 + 100);
}

TEST_F(RapViewTest, AReportWithoutPagesShowsOneBlankSheet) {
    // Replacing the report resets the box to page 1. With no pages, paging and typing keep it at
    // 1, and the view still counts one blank sheet.
    view_->SetReport(std::make_unique<FakePages>(0));
    EXPECT_EQ(Strona(), QStringLiteral("1"));
    Click(QStringLiteral("Last"));
    Click(QStringLiteral("Next"));
    Page(QStringLiteral("3"));
    EXPECT_EQ(Strona(), QStringLiteral("1"));
    EXPECT_EQ(c_->CRView->PageCount(), 1);
    view_->show();
    // grab paints the widget off screen; a non-null pixmap shows the blank sheet was drawn without
    // any report page.
    EXPECT_FALSE(c_->CRView->grab().isNull());
}

TEST_F(RapViewTest, PageShownIsDrawnByTheReport) {
    view_->show();
    Click(QStringLiteral("Next"));
    // Renders counts RenderPage calls; grabbing the page widget forces a paint, which must draw
    // the report again.
    const int before = shown_->Renders();
    c_->CRView->widget()->grab();
    EXPECT_GT(shown_->Renders(), before);
}

// Pages 2 to 3, two copies: the opener's fresh report on paper, the one on screen untouched.
TEST_F(RapViewTest, PrintFromThePreviewRunsTheOpenersAction) {
    std::unique_ptr<FakePages> printed;
    QList<preview::PrintOrder> orders;
    // The action builds its own 5-page report for each order and prints it with the view as owner,
    // so the report on screen is never the one printed.
    view_->SetPrintAction([&](const preview::PrintOrder& o) {
        orders << o;
        printed = std::make_unique<FakePages>(5);
        preview::PrintOut(*printed, o.copies, o.collated, o.range, o.printer, view_.get());
    });
    ASSERT_TRUE(view_->Przycisk(QStringLiteral("Print"))->isEnabled());
    // Last then Prev leaves page 4 shown, which must still be shown after all the prints.
    Click(QStringLiteral("Last"));
    Click(QStringLiteral("Prev"));

    struct Case {
        bool collate;
        QStringList pages;
    };
    const Case cases[] = {
        {true, {"Strona 2", "Strona 3", "Strona 2", "Strona 3"}},
        {false, {"Strona 2", "Strona 2", "Strona 3", "Strona 3"}},
    };
    for (const Case& c : cases) {
        ui::PrintChoice choice;
        choice.printer = QStringLiteral("Księgowość");
        choice.copies = 2;
        choice.collate = c.collate;
        choice.range = true;
        choice.firstPage = 2;
        choice.lastPage = 3;
        // Each Print click consumes one queued dialog answer.
        user_->queuePrintDialog(choice);
        Click(QStringLiteral("Print"));
        ASSERT_FALSE(user_->printJobs().isEmpty());
        EXPECT_EQ(user_->printJobs().last().printer, QStringLiteral("Księgowość"));
        EXPECT_EQ(PdfPages(user_->printJobs().last().file), c.pages);
    }
    // The print dialog as the preview asks for it.
    ASSERT_EQ(user_->printDialogs().size(), 2);
    const ui::PrintRequest& r = user_->printDialogs().first();
    EXPECT_EQ(r.minPage, 1);
    // The dialog offers pages 1 to 9999 with 1 to 1 proposed, whatever page is shown, and proposes
    // the current printer Biuro.
    EXPECT_EQ(r.maxPage, 9999);
    EXPECT_EQ(r.fromPage, 1);
    EXPECT_EQ(r.toPage, 1);
    EXPECT_EQ(r.printer, QStringLiteral("Biuro"));
    EXPECT_EQ(r.owner, view_.get());

    // Without a range: every page; the screen still shows its own report where it was.
    ui::PrintChoice all;
    all.printer = QStringLiteral("Biuro");
    user_->queuePrintDialog(all);
    Click(QStringLiteral("Print"));
    EXPECT_FALSE(orders.last().range.has_value());
    // A choice without the range flag prints every page of the action's 5-page report.
    EXPECT_EQ(PdfPages(user_->printJobs().last().file).size(), 5);

    EXPECT_EQ(view_->Report(), shown_);
    EXPECT_EQ(c_->CRView->ReportSource(), shown_);
    EXPECT_EQ(c_->CRView->CurrentPageNumber(), 4);
    EXPECT_EQ(Strona(), QStringLiteral("4"));
    // Text(3) is page 4 of the report on screen, with the run name that only this report carries.
    EXPECT_EQ(shown_->Text(3), QStringLiteral("Strona 4 podgląd"));
    EXPECT_TRUE(user_->messages().isEmpty());
    EXPECT_TRUE(user_->unexpected().isEmpty());
}

TEST_F(RapViewTest, CancelOrNoPrinterPrintsNothing) {
    int runs = 0;
    view_->SetPrintAction([&](const preview::PrintOrder&) { ++runs; });
    // nullopt answers the dialog as cancelled, so the action must not run.
    user_->queuePrintDialog(std::nullopt);
    Click(QStringLiteral("Print"));
    EXPECT_EQ(user_->printDialogs().size(), 1);

    user_->setPrinters({});
    // With no printer installed, Print shows a message without opening the dialog, so the dialog
    // count stays at 1.
    Click(QStringLiteral("Print"));
    EXPECT_EQ(user_->printDialogs().size(), 1);
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_EQ(user_->messages().first().text, QStringLiteral("Brak zainstalowanej drukarki."));

    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(user_->printJobs().isEmpty());
    EXPECT_EQ(Strona(), QStringLiteral("1"));
}

// A printer that refuses the job: the message, and the preview goes on as before.
TEST_F(RapViewTest, ARefusedPrintLeavesThePreviewUsable) {
    // Biuro is the current printer, so the dialog's choice lands on the refusing one.
    user_->setRefusingPrinter(QStringLiteral("Biuro"));
    bool printed = true;
    view_->SetPrintAction([&](const preview::PrintOrder& o) {
        // PrintOut gets a temporary report and the view as owner; its result is kept to check the
        // refusal.
        printed = preview::PrintOut(FakePages(5), o.copies, o.collated, o.range, o.printer, view_.get());
    });
    ui::PrintChoice choice;
    choice.printer = QStringLiteral("Biuro");
    user_->queuePrintDialog(choice);
    Click(QStringLiteral("Print"));
    EXPECT_FALSE(printed);
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_EQ(user_->messages().first().text, QStringLiteral("Drukarka „Biuro” nie przyjęła wydruku. Nic nie wydrukowano."));
    // Paging still works after the refusal.
    Click(QStringLiteral("Next"));
    EXPECT_EQ(Strona(), QStringLiteral("2"));
}

TEST_F(RapViewTest, ClosingGivesTheFocusBackToTheOpener) {
    for (const char* how : {"close box", "Zamknij", "Esc"}) {
        SCOPED_TRACE(how);
        // Each way of closing gets a fresh opener with focus in a field, disabled as an opener is
        // while the preview is up.
        QWidget opener;
        auto* field = new QLineEdit(&opener);
        opener.show();
        field->setFocus();
        opener.setEnabled(false);
        rapView view;
        // oknoParent names the window to re-enable and reactivate on close; it must be cleared
        // afterwards.
        view.oknoParent = &opener;
        view.show();
        QApplication::setActiveWindow(&view);
        if (QLatin1String(how) == QLatin1String("close box")) {
            view.close();
        } else if (QLatin1String(how) == QLatin1String("Zamknij")) {
            Controls(&view).butZamknij->actions().first()->trigger();
        } else {
            // Esc does not close the preview.
            Key(&view, Qt::Key_Escape);
            EXPECT_TRUE(view.isVisible());
            EXPECT_FALSE(opener.isEnabled());
            continue;
        }
        EXPECT_FALSE(view.isVisible());
        EXPECT_TRUE(opener.isEnabled());
        // The window system activates the opener in its own time.
        QElapsedTimer waited;
        waited.start();
        while (!opener.isActiveWindow() && waited.elapsed() < 2000) QApplication::processEvents();
        EXPECT_TRUE(opener.isActiveWindow());
        QWidget* focus = QApplication::focusWidget();
        // Focus may land either on the opener or on the field inside it.
        EXPECT_TRUE(focus == &opener || focus == field);
        EXPECT_TRUE(view.oknoParent.isNull());
    }
}
