#include "mainwindow/widgetPasek.h"

#include "mainwindow/commands.h"
#include "mainwindow/selectors.h"
#include "mainwindow/widgetObrazy.h"
#include "platform/controls/qorcombo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace mainwindow {
namespace {

// A status bar panel; a double click runs the panel's command. A panel that is off shows its
// text dimmed but still takes the double click.
class Panel : public QLabel {
public:
    Panel(int number, QWidget* parent) : QLabel(parent), number_(number) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setObjectName(QStringLiteral("StatusMenuPanel%1").arg(number));
    }

    bool on() const { return on_; }
    void setOn(bool on) {
        on_ = on;
        QPalette p = QApplication::palette(this);
        if (!on) {
            const QColor dim = p.color(QPalette::Disabled, QPalette::WindowText);
            p.setColor(QPalette::Active, QPalette::WindowText, dim);
            p.setColor(QPalette::Inactive, QPalette::WindowText, dim);
        }
        setPalette(p);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { RunPanel(number_); }

private:
    int number_;
    bool on_ = true;
};

// The toolbar: caption, tool tip, image and whether it stays pressed; no caption for a separator.
const struct {
    const char* caption;
    const char* toolTip;
    int image;
    bool check;
} kTools[] = {
    {"Umowy", "Umowy", 1, false},
    {"Rachunki", "Rachunki do umów", 2, false},
    {nullptr, nullptr, 0, false},
    {"Drukuj", "Drukuj...", 3, false},
    {nullptr, nullptr, 0, false},
    {"Zleceniobiorcy", "Zleceniobiorcy", 4, false},
    {nullptr, nullptr, 0, false},
    {"Sumuj", "Sumuj", 5, true},
    {"Filtr", "Filtr...", 6, false},
    {nullptr, nullptr, 0, false},
    {"Definicje", "Definicje umów", 7, false},
};
constexpr int kToolZleceniobiorcy = 5;  // index of button 6: the buttons before it always show

// Status panels 2 to 7: width and minimum width in twips, text at start.
const struct {
    int width;
    int minimum;
    const char* text;
} kPanels[] = {{1005, 1000, ""}, {2010, 2000, ""}, {600, 600, "FILTR"},
               {510, 500, "CAPS"}, {510, 500, "NUM"}, {510, 500, "INS"}};

// The width of a selector's band that shows each of `texts` whole in its selector.
int SzerokoscWyboru(controls::QorCombo* combo, const QStringList& texts) {
    const QComboBox* c = combo->comboBox();
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.editable = c->isEditable();
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, c->fontMetrics().horizontalAdvance(t));
    const QSize content(widest, c->fontMetrics().height());
    const QSize box = c->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, c);
    const QMargins m = combo->parentWidget()->layout()->contentsMargins();
    // The selector is the band's width less 30 twips.
    return box.width() + m.left() + m.right() + Tw(30);
}

// The entries of a selector as it shows them.
QStringList Wpisy(controls::QorCombo* combo) {
    QStringList texts;
    for (int i = 0; i < combo->comboBox()->count(); ++i) texts << combo->comboBox()->itemText(i);
    return texts;
}

// The cool bar's bands as the saved layouts see them (widths in twips, one row always), laid out
// anew for every width of the bar and every font. Each band has the width it wants: every toolbar
// button, the month with its longest entry, a small progress bar; then what the user dragged or
// what was saved, but never a toolbar narrower than its buttons nor a month narrower than its
// entries while the bar has room. What the bar has beyond that goes to the database and register
// selectors, whose names are long; what it lacks is taken first from them, then from the empty
// progress bar, and only then from the toolbar, whose last buttons go behind its arrow. Saved
// widths thus come back as they were on a bar as wide as the one they were saved from, whenever
// the window reaches its size.
class Pasma : public QObject, public lists::CoolBands {
public:
    Pasma(QSplitter* bar, QToolBar* tools, controls::QorCombo* okres) : bar_(bar), tools_(tools), okres_(okres) {
        wanted_ = {Tw(2130), Tw(1695), Tw(945), Tw(1005), Tw(1500)};
        bar->installEventFilter(this);
        tools->installEventFilter(this);
        // A band dragged keeps the width the user gave it.
        connect(bar, &QSplitter::splitterMoved, this, [this] { wanted_ = bar_->sizes(); });
        // The month's entries come and go with the company and its periods.
        const QAbstractItemModel* wpisy = okres->comboBox()->model();
        connect(wpisy, &QAbstractItemModel::rowsInserted, this, [this] { apply(); });
        connect(wpisy, &QAbstractItemModel::rowsRemoved, this, [this] { apply(); });
        connect(wpisy, &QAbstractItemModel::modelReset, this, [this] { apply(); });
        connect(wpisy, &QAbstractItemModel::dataChanged, this, [this] { apply(); });
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The bar resized; the font changed (its children have the new one by now); the toolbar's
        // buttons asked for other sizes.
        if ((watched == bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) ||
            (watched == tools_ && event->type() == QEvent::LayoutRequest))
            apply();
        return QObject::eventFilter(watched, event);
    }

    int BandCount() const override { return bar_->count(); }
    int BandWidth(int band) const override { return bar_->sizes().value(band - 1) * 15; }
    void SetBandWidth(int band, int twips) override {
        // The last band (the progress bar) keeps its small width; the selectors take the rest.
        if (band < 1 || band >= wanted_.size()) return;
        wanted_[band - 1] = std::max(Tw(twips), minimum(band - 1));
        apply();
    }
    int BandMinWidth(int band) const override { return band >= 1 && band <= bar_->count() ? minimum(band - 1) * 15 : 0; }
    int RowCount() const override { return 1; }

private:
    static constexpr int kNarzedzia = 0, kBaza = 1, kRejestr = 2, kMiesiac = 3, kPostep = 4;

    int minimum(int index) const {
        const QWidget* w = bar_->widget(index);
        return w ? std::max(w->minimumWidth(), w->minimumSizeHint().width()) : 0;
    }

    // What the font shown asks of the toolbar and the month: the buttons before "Zleceniobiorcy"
    // always in view, the month's every entry whole.
    void measure() {
        QStringList miesiace = Wpisy(okres_);
        miesiace << QStringLiteral("00.0000");
        bar_->widget(kMiesiac)->setMinimumWidth(std::max(Tw(1005), SzerokoscWyboru(okres_, miesiace)));
        tools_->setMinimumWidth(SzerokoscNarzedzi(tools_, tools_->actions()));
    }

    void apply() {
        if (applying_ || bar_->count() != wanted_.size()) return;
        applying_ = true;
        measure();
        QList<int> sizes = wanted_;
        sizes[kNarzedzia] = std::max(sizes[kNarzedzia], tools_->sizeHint().width());
        int room = bar_->width() - bar_->handleWidth() * (bar_->count() - 1);
        for (int i = 0; i < sizes.size(); ++i) {
            sizes[i] = std::max(sizes[i], minimum(i));
            room -= sizes[i];
        }
        if (room > 0) {
            sizes[kBaza] += room / 2;
            sizes[kRejestr] += room - room / 2;
        } else {
            // Narrower than wanted: the bands give way in this order, each down to its minimum.
            for (int i : {kBaza, kRejestr, kPostep, kNarzedzia}) {
                const int give = std::min(-room, sizes[i] - minimum(i));
                sizes[i] -= give;
                room += give;
            }
        }
        bar_->setSizes(sizes);
        applying_ = false;
    }

    QSplitter* bar_;
    QToolBar* tools_;
    controls::QorCombo* okres_;
    QList<int> wanted_;
    bool applying_ = false;
};

// A band of the cool bar holding a caption over a selector.
QWidget* selectorBox(const char* boxName, const char* labelName, const QString& caption, const char* comboName,
                     controls::QorCombo*& combo, int minimumTwips) {
    auto* box = new QWidget;
    box->setObjectName(QString::fromLatin1(boxName));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    auto* label = new QLabel(caption, box);
    label->setObjectName(QString::fromLatin1(labelName));
    combo = new controls::QorCombo(box);
    combo->setObjectName(QString::fromLatin1(comboName));
    combo->setNullString(QString());
    // The band decides the selector's width, not the texts in it.
    combo->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->comboBox()->setMinimumContentsLength(3);
    layout->addWidget(label);
    layout->addWidget(combo);
    layout->addStretch();
    box->setMinimumWidth(Tw(minimumTwips));
    return box;
}

}  // namespace

Pasek BudujPasek(QSplitter* coolMenu) {
    Pasek p;
    p.toolMenu = new QToolBar(coolMenu);
    p.toolMenu->setObjectName(QStringLiteral("toolMenu"));
    p.toolMenu->setMovable(false);
    p.toolMenu->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    p.toolMenu->setIconSize(QSize(24, 24));
    int i = 0;
    for (const auto& t : kTools) {
        QAction* a = nullptr;
        if (!t.caption) {
            a = p.toolMenu->addSeparator();
        } else {
            a = p.toolMenu->addAction(ToolbarImage(t.image), QString::fromUtf8(t.caption));
            a->setToolTip(QString::fromUtf8(t.toolTip));
            a->setCheckable(t.check);
            const QString tip = a->toolTip();
            QObject::connect(a, &QAction::triggered, p.toolMenu, [tip] { RunTool(tip); });
        }
        a->setObjectName(QStringLiteral("toolMenu%1").arg(++i));
        p.tools.append(a);
    }
    coolMenu->addWidget(p.toolMenu);
    coolMenu->addWidget(selectorBox("pboxBaza", "labBaza", QStringLiteral("Baza"), "cmbBaza", p.cmbBaza, 1395));
    coolMenu->addWidget(selectorBox("pboxDzial", "labRejestr", QStringLiteral("Rejestr"), "cmbUmRejestr", p.cmbUmRejestr, 795));
    coolMenu->addWidget(selectorBox("pboxMiesiac", "labMiesiac", QStringLiteral("Miesiąc"), "cmbOkres", p.cmbOkres, 1005));
    p.probar = new QProgressBar(coolMenu);
    p.probar->setObjectName(QStringLiteral("Probar"));
    p.probar->setTextVisible(false);
    p.probar->setValue(0);
    p.probar->setMinimumHeight(Tw(645) / 2);
    coolMenu->addWidget(p.probar);
    // A wider window widens the selectors, not the progress bar.
    for (int band = 0; band < 5; ++band) coolMenu->setStretchFactor(band, band == 1 || band == 2 ? 1 : 0);
    coolMenu->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    p.bands = std::make_unique<Pasma>(coolMenu, p.toolMenu, p.cmbOkres);

    p.cmbBaza->setAllowNull(false);
    p.cmbUmRejestr->setAllowNull(false);
    p.cmbUmRejestr->setSql(QStringLiteral("SELECT indrum, nazwa FROM swrum ORDER BY nazwa"));
    p.cmbUmRejestr->setSlownik(QStringLiteral("SWRUM"));
    p.cmbOkres->setAllowNull(true);
    p.cmbOkres->setSql(QStringLiteral(
        "SELECT miesiac || '.' || rok, Right('0' || miesiac || '.' || rok, 7) FROM dboko ORDER BY rok DESC, miesiac DESC"));
    p.cmbOkres->setSlownik(QStringLiteral("DBOKO"));
    QObject::connect(p.cmbBaza, &controls::QorCombo::Change, coolMenu, [] { BazaZmien(false); });
    QObject::connect(p.cmbUmRejestr, &controls::QorCombo::Change, coolMenu, [] { RejestrChangeAll(); });
    QObject::connect(p.cmbOkres, &controls::QorCombo::Change, coolMenu, [] { OkresZmien(); });
    return p;
}

int SzerokoscNarzedzi(QToolBar* toolMenu, const QList<QAction*>& tools) {
    // Room for the overflow arrow as well.
    const QMargins margins = toolMenu->contentsMargins() + toolMenu->layout()->contentsMargins();
    int x = margins.left() + margins.right() +
            toolMenu->style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, toolMenu);
    for (int i = 0; i < kToolZleceniobiorcy && i < tools.size(); ++i)
        if (QWidget* b = toolMenu->widgetForAction(tools[i])) x += b->sizeHint().width() + toolMenu->layout()->spacing();
    return x;
}

std::array<QLabel*, 7> BudujStatus(QStatusBar* bar) {
    std::array<QLabel*, 7> panels{};
    panels[0] = new Panel(1, bar);
    bar->addWidget(panels[0], 1);
    for (int i = 0; i < 6; ++i) {
        auto* p = new Panel(i + 2, bar);
        p->setText(QString::fromLatin1(kPanels[i].text));
        p->setMinimumWidth(Tw(kPanels[i].minimum));
        p->resize(Tw(kPanels[i].width), p->height());
        if (i >= 2) p->setAlignment(Qt::AlignCenter);
        panels[i + 1] = p;
        bar->addPermanentWidget(p);
    }
    SetPanelOn(panels[3], false);  // "FILTR" lights up while a saved filter is applied
    for (int i = 4; i < 7; ++i) SetPanelOn(panels[i], false);
    return panels;
}

bool PanelOn(const QLabel* panel) { return static_cast<const Panel*>(panel)->on(); }
void SetPanelOn(QLabel* panel, bool on) { static_cast<Panel*>(panel)->setOn(on); }

void Rozmiesc(QMdiArea* area, Arrangement how) {
    if (how == Arrangement::Cascade) {
        area->cascadeSubWindows();
        return;
    }
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area->subWindowList())
        if (w->isVisible() && (how == Arrangement::Icons) == w->isMinimized()) windows.append(w);
    if (windows.isEmpty()) return;
    const QRect r = area->viewport()->rect();
    if (how == Arrangement::Icons) {
        // Minimised windows in a row along the bottom edge.
        int x = 0;
        for (QMdiSubWindow* w : windows) {
            w->move(x, r.bottom() - w->height() + 1);
            x += w->width();
        }
        return;
    }
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        if (w->isMaximized()) w->showNormal();
        if (how == Arrangement::TileHorizontal) {
            const int h = r.height() / n;
            w->setGeometry(0, i * h, r.width(), i == n - 1 ? r.height() - i * h : h);
        } else {
            const int wd = r.width() / n;
            w->setGeometry(i * wd, 0, i == n - 1 ? r.width() - i * wd : wd, r.height());
        }
    }
}

}  // namespace mainwindow
