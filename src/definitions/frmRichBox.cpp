/*
 * A modal editor for RTF text held in a rich text box, with a formatting toolbar, a right-click
 * menu and field menus. The constructor builds the toolbar before sizing the window from the main
 * window, because the width depends on the toolbar. Every toolbar button and keyboard shortcut
 * ends in RTFAkcja by key. selChange then copies the selection's format back onto the toolbar,
 * with updating_ set while it does. Callers go through definitions::RichBoxEdit, which uses a
 * replaceable opener or otherwise runs the editor modal and returns the text only when Zapisz was
 * set.
 */
#include "frmRichBox.h"
#include "ui_frmRichBox.h"

#include "core/forms.h"
#include "core/state.h"
#include "core/widgetCzcionka.h"
#include "core/wyliczenie.h"
#include "platform/controls/qorrichtext.h"
#include "platform/rtf/rtf.h"
#include "platform/ui/ui.h"

#include <QActionGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// The window's measures are given in twips; a pixel is 15 of them.
int Px(int twips) { return qRound(twips / rtf::kTwipsPerPixel); }

// Doubles each ampersand so a field name shows as written instead of marking a mnemonic: "A&B"
// becomes "A&&B", which the menu shows as "A&B".
QString MenuText(const QString& name) {
    QString t = name;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

frmRichBox::frmRichBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmRichBox>()) {
    ui->setupUi(this);
    setModal(true);
    // The designer's top of the text box is kept before Layout moves the box; Layout never puts
    // the box higher than this while the toolbar shows.
    designTextTop_ = ui->rtfData->y();
    // The toolbar must exist before placeFromMainWindow, which measures its width.
    buildToolbar();
    buildMenus();

    // Loading.
    rtfTools_ = true;
    TextLength = 0;
    Zapisz = false;
    // Sized from the main window and laid out by Layout(), not drawn to a font.
    core::FormUkladWlasny(this);
    placeFromMainWindow();
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    cmbFontName_->addItems(families);
    // Even sizes from 8 to 72, which gives 33 entries; any other positive size can still be typed.
    for (int size = 8; size <= 72; size += 2) cmbFontSize_->addItem(QString::number(size));
    // Sets the font boxes and buttons from the empty box's format once the font boxes are filled.
    selChange();

    connect(ui->rtfData, &controls::QorRichText::SelChange, this, &frmRichBox::selChange);
    connect(ui->rtfData, &controls::QorRichText::KeyDown, this, &frmRichBox::keyDown);
    connect(ui->rtfData, &controls::QorRichText::MouseDown, this, &frmRichBox::mouseDown);
    connect(ui->cmdZapisz, &QPushButton::clicked, this, &frmRichBox::cmdZapisz_Click);
    connect(ui->cmdAnuluj, &QPushButton::clicked, this, &frmRichBox::cmdAnuluj_Click);
    core::MousePointerDefault();
}

frmRichBox::~frmRichBox() = default;

void frmRichBox::buildToolbar() {
    QToolBar* bar = ui->toolbarRTF;
    // Each toolbar action is keyed three ways: object name, data and buttons_. Triggering it runs
    // RTFAkcja with that key. The action is returned so a caller can give it a font or add it to a
    // group.
    auto button = [&](const QString& key, const QString& label, const QString& tip, bool checkable) {
        QAction* a = bar->addAction(label);
        a->setObjectName(key);
        a->setData(key);
        a->setToolTip(tip);
        a->setCheckable(checkable);
        buttons_.insert(key, a);
        connect(a, &QAction::triggered, this, [this, key] { RTFAkcja(key); });
        return a;
    };
    QAction* file = button(QStringLiteral("File"), QStringLiteral("Plik"), QStringLiteral("Wczytaj z pliku"), false);
    file->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    bar->addSeparator();
    cmbFontName_ = new QComboBox(bar);
    cmbFontName_->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName_->setEditable(true);
    cmbFontName_->setInsertPolicy(QComboBox::NoInsert);
    cmbFontName_->setMinimumContentsLength(14);
    bar->addWidget(cmbFontName_);
    cmbFontSize_ = new QComboBox(bar);
    cmbFontSize_->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize_->setEditable(true);
    cmbFontSize_->setInsertPolicy(QComboBox::NoInsert);
    cmbFontSize_->setMinimumContentsLength(3);
    bar->addWidget(cmbFontSize_);
    bar->addSeparator();
    QFont boldFont = font();
    boldFont.setBold(true);
    button(QStringLiteral("Bold"), QStringLiteral("B"), QStringLiteral("Pogrubienie"), true)->setFont(boldFont);
    QFont italicFont = font();
    italicFont.setItalic(true);
    button(QStringLiteral("Italic"), QStringLiteral("I"), QStringLiteral("Kursywa"), true)->setFont(italicFont);
    QFont underlineFont = font();
    underlineFont.setUnderline(true);
    button(QStringLiteral("Underline"), QStringLiteral("U"), QStringLiteral("Podkreślenie"), true)->setFont(underlineFont);
    bar->addSeparator();
    // A QActionGroup is exclusive by default, so checking one alignment unchecks the other two.
    auto* align = new QActionGroup(this);
    align->addAction(button(QStringLiteral("Left"), QStringLiteral("⇤"), QStringLiteral("Wyrównaj do lewej"), true));
    align->addAction(button(QStringLiteral("Center"), QStringLiteral("↔"), QStringLiteral("Wyśrodkuj"), true));
    align->addAction(button(QStringLiteral("Right"), QStringLiteral("⇥"), QStringLiteral("Wyrównaj do prawej"), true));
    bar->addSeparator();
    button(QStringLiteral("Bullet"), QStringLiteral("•"), QStringLiteral("Wypunktowanie"), true);
    button(QStringLiteral("Indent-"), QStringLiteral("⇐"), QStringLiteral("Zmniejsz wcięcie"), false);
    button(QStringLiteral("Indent+"), QStringLiteral("⇒"), QStringLiteral("Zwiększ wcięcie"), false);
    bar->addSeparator();
    QAction* insert = button(QStringLiteral("Insert"), QStringLiteral("@"), QStringLiteral("Wstaw pole"), false);
    insertMenu_ = new QMenu(this);
    insertMenu_->setObjectName(QStringLiteral("mnuInsert"));
    insert->setMenu(insertMenu_);
    // With MenuButtonPopup the arrow opens the field list. The button's own click reaches
    // RTFAkcja("Insert"), which matches no branch and only refreshes the toolbar.
    if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(insert))) tb->setPopupMode(QToolButton::MenuButtonPopup);
    // Stays disabled until setRMenu supplies fields.
    insert->setEnabled(false);
    connect(insertMenu_, &QMenu::triggered, this, [this](QAction* a) { insertText(a->data().toString()); });

    // A chosen name or size applies to the selection; Enter applies a typed one too.
    connect(cmbFontName_, &QComboBox::textActivated, this, [this](const QString& name) {
        // A blank name is ignored; surrounding spaces are trimmed off before the font is set.
        if (!updating_ && !name.trimmed().isEmpty()) ui->rtfData->setSelFontName(name.trimmed());
    });
    connect(cmbFontSize_, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        // A decimal comma is accepted: "10,5" becomes 10.5. Text that is no number, and sizes of
        // zero or below, change nothing.
        const double size = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!updating_ && ok && size > 0) ui->rtfData->setSelFontSize(size);
    });
}

// Builds the right-click menu: a "Wstaw pole" submenu of 7 groups, then the clipboard commands.
// Only the first group is visible until setRMenu gives captions. Each group starts with a "(brak)"
// entry at Index 0, which setRMenu reuses for that group's first field.
void frmRichBox::buildMenus() {
    mnuWstaw_ = new QMenu(this);
    mnuWstaw_->setObjectName(QStringLiteral("mnuWstaw"));
    mnuPola_ = mnuWstaw_->addMenu(QStringLiteral("Wstaw pole"));
    mnuPola_->setObjectName(QStringLiteral("mnuPola"));
    mnuPola_->menuAction()->setEnabled(false);
    // 7 matches the sizes of mnuPolaGrupa_ and groupFields_, and the digits '1' to '7' that
    // setRMenu accepts.
    for (int g = 0; g < 7; ++g) {
        QMenu* group = mnuPola_->addMenu(QStringLiteral("Wstaw grupa %1").arg(g + 1));
        group->setObjectName(QStringLiteral("mnuPolaGrupa%1").arg(g + 1));
        group->menuAction()->setVisible(g == 0);
        QAction* none = group->addAction(QStringLiteral("(brak)"));
        none->setObjectName(QStringLiteral("mnuGrupa%1").arg(g + 1));
        none->setData(QString());
        none->setProperty("Index", 0);
        connect(group, &QMenu::triggered, this, [this](QAction* a) { insertText(a->data().toString()); });
        mnuPolaGrupa_[g] = group;
    }
    mnuWstaw_->addSeparator();
    auto item = [&](const char* name, const QString& text) {
        QAction* a = mnuWstaw_->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    mnuWytnij_ = item("mnuWytnij", QStringLiteral("Wy&tnij"));
    mnuKopiuj_ = item("mnuKopiuj", QStringLiteral("&Kopiuj"));
    mnuWklej_ = item("mnuWklej", QStringLiteral("Wkl&ej"));
    mnuUsun_ = item("mnuUsun", QStringLiteral("&Usuń"));
    mnuWstaw_->addSeparator();
    mnuZaznacz_ = item("mnuZaznacz", QStringLiteral("Zaznacz &wszystko"));

    // Plain text only: formatting does not travel through these commands.
    auto copy = [this] {
        // The clipboard is cleared first, so no richer format from an earlier copy stays beside
        // the plain text.
        QClipboard* clip = QGuiApplication::clipboard();
        clip->clear();
        clip->setText(ui->rtfData->SelText());
    };
    connect(mnuKopiuj_, &QAction::triggered, this, copy);
    // Cut is copy followed by replacing the selection with nothing.
    connect(mnuWytnij_, &QAction::triggered, this, [this, copy] {
        copy();
        ui->rtfData->setSelText(QString());
    });
    connect(mnuWklej_, &QAction::triggered, this,
            [this] { ui->rtfData->setSelText(QGuiApplication::clipboard()->text()); });
    connect(mnuZaznacz_, &QAction::triggered, this, [this] { ui->rtfData->SelectAll(); });
}

// The frame is the main window's geometry, else the primary screen's available area, else
// 1024×768. Height is 90% of the frame and top sits 5% down. Width is half the frame unless the
// toolbar plus a small margin is wider. Example: a 1600×900 frame and a 700-pixel toolbar give
// width 800, height 810, top 45 and left 1600−800−40 = 760.
void frmRichBox::placeFromMainWindow() {
    QRect main;
    if (auto* mdi = qobject_cast<QWidget*>(core::MdiWindow())) main = mdi->geometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen()) main = screen->availableGeometry();
    else main = QRect(0, 0, 1024, 768);
    const int height = int(0.9 * main.height());
    const int top = main.top() + int(0.05 * main.height());
    const int toolbar = ui->toolbarRTF->sizeHint().width() + Px(50);
    const int width = toolbar > main.width() / 2 ? toolbar : main.width() / 2;
    const int left = main.width() - width - int(0.05 * width);
    setGeometry(left, top, width, height);
    // The size is fixed, so the user cannot resize the window and Layout's arithmetic only has to
    // work for this one size.
    setFixedSize(width, height);
    Layout();
}

// The buttons sit a fixed margin above the bottom edge, and the toolbar spans the full width at
// the top. The text box keeps its designer left margin on both sides and fills the height left
// between them. Width and height never drop below 10 pixels.
void frmRichBox::Layout() {
    const int inner = height();
    const int buttonTop = inner - ui->cmdZapisz->height() - Px(100);
    ui->cmdZapisz->move(ui->cmdZapisz->x(), buttonTop);
    ui->cmdAnuluj->move(ui->cmdAnuluj->x(), buttonTop);
    QToolBar* bar = ui->toolbarRTF;
    bar->setGeometry(0, 0, width(), bar->sizeHint().height());
    const int margin = ui->rtfData->x();
    int top = designTextTop_;
    int textHeight = 0;
    if (rtfTools_) {
        bar->show();
        top = std::max(designTextTop_, bar->height());
        textHeight = inner - bar->height() - ui->cmdZapisz->height() - Px(400);
    } else {
        bar->hide();
        // With the toolbar hidden, the box starts a small fixed distance from the top; the toolbar
        // was placed at y 0 above.
        top = bar->y() + Px(150);
        textHeight = inner - ui->cmdZapisz->height() - Px(400);
    }
    ui->rtfData->setGeometry(margin, top, std::max(width() - 2 * margin, 10), std::max(textHeight, 10));
}

void frmRichBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Layout();
}

void frmRichBox::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Each time the window becomes active, focus returns to the text so typing goes there.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ui->rtfData->setFocus();
}

void frmRichBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui->rtfData->setFocus();
}

QString frmRichBox::Text() const { return ui->rtfData->TextRTF(); }

void frmRichBox::setText(const QString& rtfText) {
    ui->rtfData->setTextRTF(rtfText);
    // Refreshes the toolbar so it shows the format of the newly loaded text.
    selChange();
}

void frmRichBox::setRTFTools(bool on) {
    rtfTools_ = on;
    // Lays the window out again, so the text box moves up into the toolbar's space when it is
    // hidden and back down when it is shown.
    Layout();
}

// Items are separated by ';', and a trailing empty item is dropped. The first character is a
// digit, the second is skipped and the rest is the name. '0' titles the next group in order;
// captions beyond the seventh are counted but dropped. '1' to '7' adds a field to that group.
// Example: "0,Umowa;1,UmowaData;" titles group 1 "Umowa" and turns its "(brak)" entry into
// "UmowaData", which inserts "@UmowaData".
void frmRichBox::setRMenu(const QString& specification) {
    if (specification.isEmpty()) return;
    QStringList items = specification.split(QLatin1Char(';'));
    if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
    int captions = 0;
    for (const QString& item : items) {
        if (item.size() < 2) continue;  // never produced by the callers
        const QChar digit = item[0];
        const QString name = item.mid(2);
        if (digit == u'0') {
            if (captions < 7) {
                mnuPolaGrupa_[captions]->setTitle(MenuText(name));
                mnuPolaGrupa_[captions]->menuAction()->setVisible(true);
            }
            ++captions;
        } else if (digit >= u'1' && digit <= u'7') {
            // '1' maps to group 0 and '7' to group 6.
            const int g = digit.unicode() - u'1';
            QMenu* group = mnuPolaGrupa_[g];
            QAction* entry = nullptr;
            if (groupFields_[g] == 0) {
                entry = group->actions().first();
            } else {
                entry = group->addAction(QString());
                entry->setObjectName(QStringLiteral("mnuGrupa%1").arg(g + 1));
                // Index records the entry's position in its group, counted from 0 at the reused
                // "(brak)" entry.
                entry->setProperty("Index", groupFields_[g]);
            }
            entry->setText(MenuText(name));
            entry->setData(QStringLiteral("@") + name);
            ++groupFields_[g];
        }
        // Every item that is two or more characters long, captions included, is also added to the
        // insert button's flat list.
        QAction* listed = insertMenu_->addAction(MenuText(name));
        listed->setData(QStringLiteral("@") + name);
    }
    // "Insert" is always in buttons_, since buildToolbar creates it.
    buttons_.value(QStringLiteral("Insert"))->setEnabled(true);
    mnuPola_->menuAction()->setEnabled(true);
}

void frmRichBox::insertText(const QString& text) {
    // Focus goes to the box first, so text picked from the toolbar's menu lands at the box's
    // selection.
    ui->rtfData->setFocus();
    ui->rtfData->setSelText(text);
}

void frmRichBox::RTFAkcja(const QString& key) {
    controls::QorRichText* box = ui->rtfData;
    try {
        if (key == u"File") {
            ui::FileRequest request;
            request.title = QStringLiteral("Wczytaj z pliku");
            request.initDir = core::state().FolderDokumenty;
            request.filter = QStringLiteral("Rich Text Format (*.rtf)|*.rtf");
            request.owner = this;
            // A cancelled file dialog yields no path, or an empty one, and nothing is loaded.
            const std::optional<QString> path = ui::current().file(request);
            if (path && !path->isEmpty()) {
                const rtf::ReadResult r = box->LoadFile(*path);
                if (!r.ok) ui::MsgBox(r.error, ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
            }
        } else if (key == u"Bold") {
            // Any state other than true turns the format on; only true turns it off.
            box->setSelBold(box->SelBold() != true);
        } else if (key == u"Italic") {
            box->setSelItalic(box->SelItalic() != true);
        } else if (key == u"Underline") {
            box->setSelUnderline(box->SelUnderline() != true);
        } else if (key == u"Left") {
            box->setSelAlignment(Qt::AlignLeft);
        } else if (key == u"Center") {
            box->setSelAlignment(Qt::AlignHCenter);
        } else if (key == u"Right") {
            box->setSelAlignment(Qt::AlignRight);
        } else if (key == u"Bullet") {
            box->setSelBullet(box->SelBullet() != true);
        } else if (key == u"Indent+") {
            box->changeSelIndent(100);
        } else if (key == u"Indent-") {
            box->changeSelIndent(-100);
        }
    } catch (...) {
        // The box's errors leave the text as it was.
    }
    // Also runs after an unknown key or a failed action. A checkable button has already toggled
    // itself on click; this sets it back to the box's real state.
    selChange();
}

void frmRichBox::selChange() {
    controls::QorRichText* box = ui->rtfData;
    updating_ = true;
    // The font boxes change only when the selection reports a single name or size; otherwise they
    // keep their last text.
    if (const auto name = box->SelFontName()) cmbFontName_->setCurrentText(*name);
    if (const auto size = box->SelFontSize()) cmbFontSize_->setCurrentText(QString::number(*size));
    buttons_.value(QStringLiteral("Bold"))->setChecked(box->SelBold() == true);
    buttons_.value(QStringLiteral("Italic"))->setChecked(box->SelItalic() == true);
    buttons_.value(QStringLiteral("Underline"))->setChecked(box->SelUnderline() == true);
    buttons_.value(QStringLiteral("Bullet"))->setChecked(box->SelBullet() == true);
    const std::optional<Qt::Alignment> a = box->SelAlignment();
    // Left is shown both for left alignment and when the selection reports no alignment.
    const QString alignKey = a == Qt::AlignHCenter ? QStringLiteral("Center")
                             : a == Qt::AlignRight ? QStringLiteral("Right")
                                                   : QStringLiteral("Left");
    buttons_.value(alignKey)->setChecked(true);
    updating_ = false;
}

void frmRichBox::keyDown(int& key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is removed, so Ctrl with a keypad key still counts as plain Ctrl.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    QString action;
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_B: action = QStringLiteral("Bold"); break;
        case Qt::Key_K: action = QStringLiteral("Italic"); break;
        case Qt::Key_U: action = QStringLiteral("Underline"); break;
        case Qt::Key_L: action = QStringLiteral("Left"); break;
        case Qt::Key_E: action = QStringLiteral("Center"); break;
        case Qt::Key_R: action = QStringLiteral("Right"); break;
        case Qt::Key_P: action = QStringLiteral("Bullet"); break;
        default: break;
        }
    } else if (mods == Qt::AltModifier) {
        if (key == Qt::Key_Left) action = QStringLiteral("Indent-");
        if (key == Qt::Key_Right) action = QStringLiteral("Indent+");
    }
    if (action.isEmpty()) return;
    // The key passed by reference is set to 0 to mark it as taken here.
    key = 0;
    RTFAkcja(action);
}

void frmRichBox::mouseDown(Qt::MouseButton button, const QPoint& pos) {
    if (button != Qt::RightButton) return;
    // Paste is enabled by plain text on the clipboard; cut, copy and delete are enabled only by a
    // non-empty selection.
    mnuWklej_->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    const bool selected = ui->rtfData->SelLength() > 0;
    mnuWytnij_->setEnabled(selected);
    mnuKopiuj_->setEnabled(selected);
    mnuUsun_->setEnabled(selected);
    // The click position is relative to the editor's viewport, so it is mapped from there to
    // screen coordinates.
    mnuWstaw_->popup(ui->rtfData->editor()->viewport()->mapToGlobal(pos));
}

void frmRichBox::cmdZapisz_Click() {
    // The limit counts visible plain text only. Example: with TextLength 500 and 620 visible
    // characters, the message appears, Zapisz stays false and the editor stays open.
    if (TextLength > 0) {
        const int length = rtf::VisibleLength(ui->rtfData->Text());
        if (length > TextLength) {
            ui::MsgBox(QStringLiteral("Przekroczony rozmiar tekstu. Do pola można wprowadzić tekst o długości do ") +
                           core::Liczebnie(TextLength, core::kZnakow) + QStringLiteral(". Edytowany tekst ma ") +
                           core::Liczebnie(length, core::kZnaki),
                       ui::Buttons::Ok, ui::Icon::Information, QString(), 1, this);
            Zapisz = false;
            return;
        }
    }
    QString text = ui->rtfData->TextRTF();
    // The font table's dialog font name is rewritten and the result written back into the box, so
    // Text() returns the replaced name.
    text.replace(QStringLiteral("MS Shell Dlg;"), QStringLiteral("MS Sans Serif;"));
    ui->rtfData->setTextRTF(text);
    Zapisz = true;
    accept();
}

void frmRichBox::cmdAnuluj_Click() {
    Zapisz = false;
    reject();
}

namespace definitions {

namespace {

// Created on first use and empty by default, which sends RichBoxEdit to the real editor.
RichBoxOpener& Opener() {
    static RichBoxOpener opener;
    return opener;
}

RichBoxAnswer OpenEditor(QWidget* owner, const RichBoxRequest& request) {
    core::MousePointerWait();
    frmRichBox box(owner);
    if (!request.caption.isEmpty()) box.setWindowTitle(request.caption);
    // The text is loaded before the field menus and the toolbar setting are applied.
    box.setText(request.text);
    if (!request.rmenu.isEmpty()) box.setRMenu(request.rmenu);
    box.setRTFTools(request.rtfTools);
    box.exec();
    RichBoxAnswer answer;
    answer.Zapisz = box.Zapisz;
    // When the editor is not saved, the answer's text stays empty.
    if (answer.Zapisz) answer.text = box.Text();
    return answer;
}

}  // namespace

RichBoxAnswer RichBoxEdit(QWidget* owner, const RichBoxRequest& request) {
    const RichBoxOpener& opener = Opener();
    // An empty std::function tests false, so the built-in editor is used.
    return opener ? opener(owner, request) : OpenEditor(owner, request);
}

RichBoxOpener SetRichBoxOpener(RichBoxOpener opener) {
    // The current opener is moved out before the new one is stored, and it is returned so a test
    // can put it back afterwards.
    RichBoxOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

}  // namespace definitions
