#include "core/widgetCzcionka.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace core {
namespace {

// The font the windows were drawn for: its line and its average letter over Polish text.
constexpr double kLiniaProjektu = 14.0;
constexpr double kZnakProjektu = 7.0;
const char* const kProbka = "Numer grupy Nazwa Właściwości Zażółć gęślą jaźń ABCDEFGHIJKLMNOPRSTUWYZ 0123456789";

// Geometry as drawn, geometry last set here, the font the window was fitted to.
const char* const kProjekt = "czcionkaProjekt";
const char* const kUstawione = "czcionkaUstawione";
const char* const kDopasowana = "czcionkaDopasowana";
const char* const kWlasny = "czcionkaUkladWlasny";

// Room for a control's frame around its text line.
constexpr int kRama = 4;
// Room kept between the controls and the edge of a frame or window that grows to hold them.
constexpr int kMargines = 6;

struct Skala {
    double x = 1, y = 1;
};

Skala skalaCzcionki(const QFont& f) {
    const QString probka = QString::fromUtf8(kProbka);
    const double znak = QFontMetricsF(f).horizontalAdvance(probka) / probka.size();
    return {std::max(1.0, znak / kZnakProjektu), std::max(1.0, QFontMetrics(f).height() / kLiniaProjektu)};
}

// Edges are scaled, not sizes, so controls that touch or stand apart keep doing so.
QRect przeskaluj(const QRect& r, Skala s) {
    const int l = qRound(r.x() * s.x), t = qRound(r.y() * s.y);
    const int p = qRound((r.x() + r.width()) * s.x), d = qRound((r.y() + r.height()) * s.y);
    return {l, t, std::max(p - l, r.width()), std::max(d - t, r.height())};
}

// The drawn geometry: what was stored, except the parts the window's code changed since.
QRect projekt(QWidget* w, const QRect& biezacy) {
    const QVariant p = w->property(kProjekt);
    QRect r = biezacy;
    if (p.isValid()) {
        const QRect stary = p.toRect(), ustawiony = w->property(kUstawione).toRect();
        if (biezacy.x() == ustawiony.x()) r.moveLeft(stary.x());
        if (biezacy.y() == ustawiony.y()) r.moveTop(stary.y());
        if (biezacy.width() == ustawiony.width()) r.setWidth(stary.width());
        if (biezacy.height() == ustawiony.height()) r.setHeight(stary.height());
    }
    w->setProperty(kProjekt, r);
    return r;
}

// The text as shown: accelerator marks go, "&&" stays one "&".
QString widoczny(const QString& t) {
    QString w;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'&' && i + 1 < t.size()) ++i;
        w += t[i];
    }
    return w;
}

int szerokoscTekstu(const QFontMetrics& fm, const QString& t) {
    int w = 0;
    for (const QString& linia : widoczny(t).split(u'\n')) w = std::max(w, fm.horizontalAdvance(linia));
    return w;
}

bool tekstowa(const QLabel* l) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return false;
    return !(l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())));
}

// What a control needs to show its text whole; 0 where nothing is asked.
QSize potrzebny(const QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (!tekstowa(l)) return {};
        const int ramaY = l->height() - l->contentsRect().height() + 2 * l->margin();
        if (l->wordWrap()) return {0, l->heightForWidth(l->width())};
        const int ramaX = l->width() - l->contentsRect().width() + 2 * l->margin() + std::max(0, l->indent());
        return {szerokoscTekstu(fm, l->text()) + ramaX, fm.height() + ramaY};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        auto* b = static_cast<const QAbstractButton*>(w);
        if (b->text().isEmpty()) return {};
        const QStyle* st = b->style();
        const int znacznik = st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                             st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        return {szerokoscTekstu(fm, b->text()) + znacznik + 2,
                std::max(fm.height(), st->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, b))};
    }
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        if (b->text().isEmpty()) return {};
        return {szerokoscTekstu(fm, b->text()) + 2 * kRama, fm.height() + kRama};
    }
    const auto pole = [](const QObject* o) {
        return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o);
    };
    if (pole(w)) return {0, fm.height() + kRama};
    // A control built around a box: the box as high as its line.
    int h = 0;
    for (const QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (pole(c) && !c->isHidden()) h = std::max(h, c->fontMetrics().height() + kRama + w->height() - c->height());
    return {0, h};
}

bool wolne(const QRect& pas, const QWidget* w, const QList<QWidget*>& obok, const QRect& obszar) {
    if (pas.top() < obszar.top() || pas.left() < obszar.left()) return false;
    return std::none_of(obok.begin(), obok.end(), [&](const QWidget* s) {
        return s != w && !s->isHidden() && s->geometry().intersects(pas);
    });
}

// Grows a control by `o` along one axis: toward free space after it, before it, or both halves.
QRect urosnij(const QRect& r, int o, bool poziomo, bool najpierwPrzed, const QWidget* w, const QList<QWidget*>& obok,
              const QRect& obszar) {
    const auto wariant = [&](int przed) {
        const int po = o - przed;
        return poziomo ? r.adjusted(-przed, 0, po, 0) : r.adjusted(0, -przed, 0, po);
    };
    const auto pasy = [&](int przed) {
        const int po = o - przed;
        QRect a = poziomo ? QRect(r.left() - przed, r.top(), przed, r.height()) : QRect(r.left(), r.top() - przed, r.width(), przed);
        QRect b = poziomo ? QRect(r.right() + 1, r.top(), po, r.height()) : QRect(r.left(), r.bottom() + 1, r.width(), po);
        return (przed == 0 || wolne(a, w, obok, obszar)) && (po == 0 || wolne(b, w, obok, obszar));
    };
    const int kolejnosc[] = {najpierwPrzed ? o : 0, najpierwPrzed ? 0 : o, o / 2};
    for (int przed : kolejnosc)
        if (pasy(przed)) return wariant(przed);
    return QRect();
}

// Makes a text control as high as its line and as wide as its text, clear of its neighbours.
void dociagnij(QWidget* w, const QList<QWidget*>& obok, const QRect& obszar) {
    const QSize trzeba = potrzebny(w);
    QRect r = w->geometry();
    if (trzeba.height() > r.height()) {
        // A label usually stands over the box it names: it grows upward first.
        const bool wGore = qobject_cast<QLabel*>(w) != nullptr;
        const QRect nowy = urosnij(r, trzeba.height() - r.height(), false, wGore, w, obok, obszar);
        r = nowy.isValid() ? nowy : r.adjusted(0, 0, 0, trzeba.height() - r.height());
    }
    if (trzeba.width() > r.width()) {
        Qt::Alignment a = Qt::AlignLeft;
        if (auto* l = qobject_cast<QLabel*>(w)) a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        const bool wLewo = (a & Qt::AlignRight) != 0;
        const QRect nowy = urosnij(r, trzeba.width() - r.width(), true, wLewo, w, obok, obszar);
        if (nowy.isValid()) r = nowy;
    }
    if (r != w->geometry()) w->setGeometry(r);
}

// Where a container's children may stand: below a frame's title.
QRect obszarDzieci(const QWidget* c) {
    QRect r(QPoint(0, 0), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    if (auto* g = qobject_cast<const QGroupBox*>(c)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (!g->title().isEmpty())
            r.setTop(g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g).bottom() + 1);
    }
    return r;
}

// The size that holds every child shown: `s` where it does, else what they reach and a margin.
QSize zawartosc(const QWidget* c, QSize s) {
    int prawo = 0, dol = 0;
    for (const QWidget* d : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (d->isWindow() || d->isHidden()) continue;
        prawo = std::max(prawo, d->geometry().right() + 1);
        dol = std::max(dol, d->geometry().bottom() + 1);
    }
    if (prawo > s.width()) s.setWidth(prawo + kMargines);
    if (dol > s.height()) s.setHeight(dol + kMargines);
    return s;
}

bool pojemnik(const QWidget* w) {
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QTabWidget*>(w) || qobject_cast<const QStackedWidget*>(w);
}

void dopasujDzieci(QWidget* c, Skala s);

// Pages are sized by their tab set or stack, which grows by what its largest page lacks.
void dopasujStrony(QWidget* zestaw, const QList<QWidget*>& strony, Skala s) {
    QSize brak(0, 0);
    for (QWidget* p : strony) {
        dopasujDzieci(p, s);
        brak = brak.expandedTo(zawartosc(p, p->size()) - p->size());
    }
    if (brak.width() > 0 || brak.height() > 0) zestaw->resize(zestaw->size() + brak.expandedTo(QSize(0, 0)));
}

void dopasujDzieci(QWidget* c, Skala s) {
    if (c->property(kWlasny).toBool()) return;
    if (auto* t = qobject_cast<QTabWidget*>(c)) {
        QList<QWidget*> strony;
        for (int i = 0; i < t->count(); ++i) strony << t->widget(i);
        dopasujStrony(t, strony, s);
        return;
    }
    if (auto* st = qobject_cast<QStackedWidget*>(c)) {
        QList<QWidget*> strony;
        for (int i = 0; i < st->count(); ++i) strony << st->widget(i);
        dopasujStrony(st, strony, s);
        return;
    }
    QList<QWidget*> dzieci;
    for (QWidget* d : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!d->isWindow()) dzieci << d;
    const bool reczny = c->layout() == nullptr;
    if (reczny)
        for (QWidget* d : dzieci) {
            const QRect r = przeskaluj(projekt(d, d->geometry()), s);
            // A drawing moves with the form and keeps its own scale.
            d->setGeometry(d->property(kWlasny).toBool() ? QRect(r.topLeft(), d->size()) : r);
        }
    for (QWidget* d : dzieci)
        if (pojemnik(d)) dopasujDzieci(d, s);
    if (!reczny) return;
    const QRect obszar = obszarDzieci(c);
    for (QWidget* d : dzieci)
        if (!d->property(kWlasny).toBool()) dociagnij(d, dzieci, obszar);
    for (QWidget* d : dzieci) d->setProperty(kUstawione, d->geometry());
    // A frame or panel grows to hold its controls; a page is sized by its tab set.
    QWidget* rodzic = c->parentWidget();
    if (!c->isWindow() && rodzic && !rodzic->layout() && !qobject_cast<QStackedWidget*>(rodzic)) {
        const QSize nowy = zawartosc(c, c->size());
        if (nowy != c->size()) c->resize(nowy);
    }
}

// Sets a window's size, keeping a fixed size fixed; the size asked for.
QSize ustawRozmiar(QWidget* form, const QSize& rozmiar) {
    if (form->minimumSize() == form->maximumSize()) {
        if (form->size() != rozmiar || form->minimumSize() != rozmiar) form->setFixedSize(rozmiar);
        return rozmiar;
    }
    form->setMaximumSize(form->maximumSize().expandedTo(rozmiar));
    const QSize r = rozmiar.expandedTo(form->minimumSize());
    form->resize(r);
    return r;
}

}  // namespace

void FormCzcionka(QWidget* form) {
    if (!form || form->property(kWlasny).toBool()) return;
    const Skala s = skalaCzcionki(form->font());
    form->setProperty(kDopasowana, form->font().key());
    // A fixed size just set is the one asked for; the window's own may follow only later.
    const QSize biezacy = form->minimumSize() == form->maximumSize() ? form->minimumSize() : form->size();
    const QRect projektOkna = projekt(form, QRect(QPoint(0, 0), biezacy));
    dopasujDzieci(form, s);
    QSize rozmiar = przeskaluj(projektOkna, s).size();
    if (QLayout* l = form->layout()) {
        // A laid-out window: its layout places the controls; a size fixed at the drawn one admits
        // what the layout asks for.
        l->activate();
        const bool staly = form->minimumSize() == form->maximumSize();
        rozmiar = staly ? projektOkna.size().expandedTo(form->sizeHint()) : form->size().expandedTo(form->minimumSizeHint());
        // Wrapped texts take more lines in a larger font.
        if (l->hasHeightForWidth()) rozmiar.setHeight(std::max(rozmiar.height(), l->totalHeightForWidth(rozmiar.width())));
    } else {
        rozmiar = zawartosc(form, rozmiar);
    }
    form->setProperty(kUstawione, QRect(QPoint(0, 0), ustawRozmiar(form, rozmiar)));
}

bool FormCzcionkaNieaktualna(const QWidget* form) {
    return form->property(kDopasowana).toString() != form->font().key();
}

bool FormCzcionkaDopasowana(const QWidget* form) { return form->property(kDopasowana).isValid(); }

void FormUkladWlasny(QWidget* container) {
    if (container) container->setProperty(kWlasny, true);
}

}  // namespace core
