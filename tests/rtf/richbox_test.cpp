// The template editor headless: through its named controls, its menus and the dialog seam.
#include "rtf/corpus.h"
#include "definitions/frmRichBox.h"
#include "platform/controls/qorrichtext.h"
#include "platform/rtf/rtf.h"
#include "platform/ui/scripted.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

namespace {

// The contract template's field-menu specification, as the definitions window passes it.
const QString kUmowaSpec = QStringLiteral(
    "0,Umowa;0,Pracodawca;0,Pracownik;0,Inne;"
    "1,UmowaData;1,UmowaNumer;1,UmowaOkresOd;1,UmowaOkresDo;1,UmowaPrzedmiot;1,UmowaZobowiazania;1,UmowaKwota;"
    "1,UmowaSlownieKwota;1,UmowaPlatnoscForma;1,UmowaPlatnoscDni;1,UmowaPlatnoscTermin;1,UmowaUwagi;"
    "2,PDawcaNazwa;2,PDawcaAdres;2,PDawcaNIP;2,PDawcaPESEL;2,PDawcaREGON;2,PDawcaReprezentant;"
    "3,PracownikImie;3,PracownikNazwisko;3,PracownikOjcaImie;3,PracownikMatkiImie;3,PracownikAdres;3,PracownikNIP;"
    "3,PracownikPESEL;3,PracownikDataUr;3,PracownikMiejsceUr;3,PracownikUrzadSkar;3,PracownikRachBank;"
    "4,DataAktualna;7,UzytkownikNazwa");

// Sends only the key press, synchronously, to the given widget. No release follows, which is
// enough for shortcut and key handling here.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}

// Each test gets a fresh editor form with the scripted responder installed in place of real
// dialogs. Message and file-dialog answers come from its queue, and what was shown is recorded.
class RichBox : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the responder that was installed before, so that TearDown can put it back.
        previous_ = ui::install(scripted_);
        box_ = std::make_unique<frmRichBox>();
        rtfData_ = box_->findChild<controls::QorRichText*>(QStringLiteral("rtfData"));
        // An ASSERT in SetUp skips the test body, so no test runs with a null rtfData_.
        ASSERT_TRUE(rtfData_);
    }
    void TearDown() override {
        // The form is destroyed while the scripted responder is still installed, so anything it
        // shows while closing is still caught.
        box_.reset();
        ui::install(previous_);
    }
    QTextEdit* edit() const { return rtfData_->editor(); }
    QMenu* group(int g) const { return box_->findChild<QMenu*>(QStringLiteral("mnuPolaGrupa%1").arg(g)); }
    // Only actions named "mnuGrupa<g>" are field entries. Any other action in the group menu is
    // left out of the count.
    QList<QAction*> entries(int g) const {
        QList<QAction*> out;
        for (QAction* a : group(g)->actions())
            if (a->objectName() == QStringLiteral("mnuGrupa%1").arg(g)) out << a;
        return out;
    }
    // setText takes plain text as well as RTF, as the later tests use it.
    void setPlain(const QString& text) { box_->setText(text); }
    // Moves the caret to start first and then extends, so a length of 0 just places the caret.
    void select(int start, int length) {
        rtfData_->setSelStart(start);
        rtfData_->setSelLength(length);
    }
    void click(const char* name) { box_->findChild<QPushButton*>(QLatin1String(name))->click(); }

    std::shared_ptr<ui::ScriptedResponder> scripted_ = std::make_shared<ui::ScriptedResponder>();
    std::shared_ptr<ui::Responder> previous_;
    std::unique_ptr<frmRichBox> box_;
    controls::QorRichText* rtfData_ = nullptr;
};

TEST_F(RichBox, LoadsWithItsDefaultsAndNamedControls) {
    EXPECT_EQ(box_->windowTitle(), QStringLiteral("Szablon"));
    EXPECT_FALSE(box_->Zapisz);
    EXPECT_EQ(box_->TextLength, 0);
    EXPECT_TRUE(box_->RTFTools());
    for (const char* name : {"toolbarRTF", "cmbFontName", "cmbFontSize", "cmdZapisz", "cmdAnuluj", "mnuWstaw", "mnuPola",
                             "mnuWytnij", "mnuKopiuj", "mnuWklej", "mnuUsun", "mnuZaznacz"})
        EXPECT_TRUE(box_->findChild<QObject*>(QLatin1String(name))) << name;
    // Only toolbar actions with non-empty data count, so separators and embedded widgets are
    // skipped. The order must match exactly.
    const QStringList keys = {"File", "Bold", "Italic", "Underline", "Left", "Center", "Right", "Bullet", "Indent-", "Indent+", "Insert"};
    QStringList onBar;
    for (QAction* a : box_->findChild<QToolBar*>(QStringLiteral("toolbarRTF"))->actions())
        if (!a->data().toString().isEmpty()) onBar << a->data().toString();
    EXPECT_EQ(onBar, keys);
    EXPECT_EQ(box_->Button(QStringLiteral("Bold"))->toolTip(), QStringLiteral("Pogrubienie"));
    EXPECT_FALSE(box_->Button(QStringLiteral("Insert"))->isEnabled());
    auto* sizes = box_->findChild<QComboBox*>(QStringLiteral("cmbFontSize"));
    // 33 sizes, from "8" at index 0 to "72" at index 32.
    ASSERT_EQ(sizes->count(), 33);
    EXPECT_EQ(sizes->itemText(0), QStringLiteral("8"));
    EXPECT_EQ(sizes->itemText(32), QStringLiteral("72"));
    // Group 1 shows as "Wstaw grupa 1" with "(brak)"; the others are hidden; "Wstaw pole" disabled.
    EXPECT_TRUE(group(1)->menuAction()->isVisible());
    EXPECT_EQ(group(1)->title(), QStringLiteral("Wstaw grupa 1"));
    for (int g = 2; g <= 7; ++g) EXPECT_FALSE(group(g)->menuAction()->isVisible());
    ASSERT_EQ(entries(1).size(), 1);
    EXPECT_EQ(entries(1)[0]->text(), QStringLiteral("(brak)"));
    // The field menu stays disabled until a specification supplies fields.
    EXPECT_FALSE(box_->findChild<QMenu*>(QStringLiteral("mnuPola"))->menuAction()->isEnabled());
}

TEST_F(RichBox, MenuSpecificationBuildsTheGroupsAndTheInsertMenu) {
    // Entries with group 0 are captions, given to groups 1, 2, 3 and 4 in order. Each "n,Name"
    // adds Name to group n, and its data is "@Name".
    box_->setRMenu(kUmowaSpec);
    const QStringList captions = {"Umowa", "Pracodawca", "Pracownik", "Inne"};
    for (int g = 1; g <= 4; ++g) {
        EXPECT_TRUE(group(g)->menuAction()->isVisible());
        EXPECT_EQ(group(g)->title(), captions[g - 1]);
    }
    // Groups 5 to 7 have no caption and stay hidden, even group 7, which holds UzytkownikNazwa.
    for (int g = 5; g <= 7; ++g) EXPECT_FALSE(group(g)->menuAction()->isVisible()) << g;
    EXPECT_EQ(entries(1).size(), 12);
    EXPECT_EQ(entries(1)[0]->text(), QStringLiteral("UmowaData"));
    EXPECT_EQ(entries(1)[0]->data().toString(), QStringLiteral("@UmowaData"));
    EXPECT_EQ(entries(3).size(), 11);
    EXPECT_EQ(entries(7).size(), 1);  // in its hidden group ...
    const QList<QAction*> listed = box_->InsertMenu()->actions();
    // The insert menu lists all 4 captions and all 31 fields in specification order, so the last
    // entry is the last field given.
    ASSERT_EQ(listed.size(), 4 + 31);  // ... and in the toolbar's menu, captions included
    EXPECT_EQ(listed.last()->text(), QStringLiteral("UzytkownikNazwa"));
    EXPECT_EQ(listed.first()->data().toString(), QStringLiteral("@Umowa"));
    EXPECT_TRUE(box_->Button(QStringLiteral("Insert"))->isEnabled());
    EXPECT_TRUE(box_->findChild<QMenu*>(QStringLiteral("mnuPola"))->menuAction()->isEnabled());
}

TEST_F(RichBox, EmptySpecificationChangesNothing) {
    // An empty specification leaves the insert button disabled and its menu empty.
    box_->setRMenu(QString());
    EXPECT_FALSE(box_->Button(QStringLiteral("Insert"))->isEnabled());
    EXPECT_TRUE(box_->InsertMenu()->actions().isEmpty());
}

TEST_F(RichBox, FieldsLandAtTheCaretOrReplaceTheSelection) {
    box_->setText(QString::fromLatin1(testrtf::LoadCorpus(QStringLiteral("umowa_zlecenia.rtf"))));
    box_->setRMenu(kUmowaSpec);
    const QString before = rtfData_->Text();
    // Positions come from the plain text that Text() returns, matching the caret positions that
    // select uses.
    const int at = int(before.indexOf(QStringLiteral("zawarta")));
    select(at, 0);
    entries(2)[0]->trigger();  // PDawcaNazwa
    EXPECT_EQ(rtfData_->Text(), before.left(at) + QStringLiteral("@PDawcaNazwa") + before.mid(at));
    // The toolbar's menu inserts "@" + name too; over a selection it replaces it.
    select(at, int(QStringLiteral("@PDawcaNazwa").size()));
    box_->InsertMenu()->actions().last()->trigger();
    EXPECT_EQ(rtfData_->Text(), before.left(at) + QStringLiteral("@UzytkownikNazwa") + before.mid(at));
    // "(brak)" of a group without fields inserts nothing: the selection goes.
    select(at, int(QStringLiteral("@UzytkownikNazwa").size()));
    // Group 5 has no fields, so its only entry is "(brak)". Triggering it still deletes the
    // selected "@UzytkownikNazwa", which brings the text back to `before`.
    entries(5)[0]->trigger();
    EXPECT_EQ(rtfData_->Text(), before);
    // "Zapisz" returns RTF that reads back to the same text.
    rtfData_->setSelStart(0);
    // Group 4's first entry is DataAktualna, inserted at position 0 in front of the title.
    entries(4)[0]->trigger();
    const QString edited = rtfData_->Text();
    click("cmdZapisz");
    EXPECT_TRUE(box_->Zapisz);
    // box_->Text() is RTF after saving, so it is read back to plain text before comparing.
    EXPECT_EQ(rtf::PlainText(box_->Text()), edited);
    EXPECT_TRUE(edited.startsWith(QStringLiteral("@DataAktualnaUMOWA ZLECENIA")));
}

TEST_F(RichBox, TextLengthLimitCountsWhatTheUserSees) {
    struct Case {
        int limit;
        QString text;
        bool saved;
    };
    const QString hundred = QStringLiteral("ż").repeated(100);
    // Limit 0 means no limit, so 5000 characters save. Each "ż" counts as one character, not by
    // its encoded size, so exactly 100 passes and 101 fails.
    for (const Case& c : {Case{0, hundred.repeated(50), true}, Case{100, hundred, true},
                          Case{100, hundred + QStringLiteral("ą"), false},
                          Case{1, QStringLiteral("żą"), false}, Case{21, hundred.left(22), false}}) {
        // Each case builds its own form, but they all share the fixture's scripted responder, so
        // their messages add up there.
        frmRichBox box;
        box.TextLength = c.limit;
        box.setText(c.text);
        box.findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->click();
        EXPECT_EQ(box.Zapisz, c.saved) << c.limit;
    }
    // The numbers counted in the form each takes.
    ASSERT_EQ(scripted_->messages().size(), 3);
    EXPECT_EQ(scripted_->messages()[0].text,
              QStringLiteral("Przekroczony rozmiar tekstu. Do pola można wprowadzić tekst o długości do 100 znaków. "
                             "Edytowany tekst ma 101 znaków"));
    EXPECT_EQ(scripted_->messages()[1].text,
              QStringLiteral("Przekroczony rozmiar tekstu. Do pola można wprowadzić tekst o długości do 1 znaku. "
                             "Edytowany tekst ma 2 znaki"));
    EXPECT_EQ(scripted_->messages()[2].text,
              QStringLiteral("Przekroczony rozmiar tekstu. Do pola można wprowadzić tekst o długości do 21 znaków. "
                             "Edytowany tekst ma 22 znaki"));
    EXPECT_EQ(scripted_->messages()[0].icon, ui::Icon::Information);
}

TEST_F(RichBox, SaveRenamesTheDialogFontOnly) {
    box_->setText(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 MS Shell Dlg;}{\\f1 Arial;}}\\f0 a\\f1 b}"));
    click("cmdZapisz");
    // On save, a font named "MS Shell Dlg" is renamed "MS Sans Serif" in the font table.
    EXPECT_TRUE(box_->Text().contains(QStringLiteral("MS Sans Serif;")));
    EXPECT_FALSE(box_->Text().contains(QStringLiteral("MS Shell Dlg")));

    frmRichBox other;
    other.setText(QString::fromLatin1(testrtf::LoadCorpus(QStringLiteral("rachunek.rtf"))));
    const QString before = other.Text();
    other.findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->click();
    // A document without that font comes back from saving unchanged, byte for byte.
    EXPECT_EQ(other.Text(), before);
}

TEST_F(RichBox, CancelAndEscapeDropTheEdit) {
    box_->show();
    box_->setText(QStringLiteral("abc"));
    click("cmdAnuluj");
    EXPECT_FALSE(box_->Zapisz);
    EXPECT_FALSE(box_->isVisible());
    box_->show();
    // Escape on the form hides it just as "Anuluj" does, and it leaves Zapisz false.
    Key(box_.get(), Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(box_->isVisible());
    EXPECT_FALSE(box_->Zapisz);
}

TEST_F(RichBox, BoldOnAMixedSelectionThenOff) {
    box_->setText(QStringLiteral("{\\rtf1 ab{\\b cd}ef}"));
    select(0, 6);
    // SelBold is empty while the selection mixes bold and regular text, and the button then shows
    // unchecked.
    EXPECT_FALSE(rtfData_->SelBold().has_value());
    EXPECT_FALSE(box_->Button(QStringLiteral("Bold"))->isChecked());
    // The first trigger on a mixed selection makes all of it bold.
    box_->Button(QStringLiteral("Bold"))->trigger();
    EXPECT_EQ(rtfData_->SelBold(), true);
    EXPECT_TRUE(box_->Button(QStringLiteral("Bold"))->isChecked());
    Key(edit(), Qt::Key_B, Qt::ControlModifier);  // the shortcut does the same
    EXPECT_EQ(rtfData_->SelBold(), false);
    Key(edit(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);  // not a shortcut
    EXPECT_EQ(rtfData_->SelBold(), false);
}

TEST_F(RichBox, ShortcutsAndParagraphActions) {
    // "jeden\n" is six positions, so a selection of 7 reaches into "dwa" and paragraph actions
    // apply to both blocks.
    setPlain(QStringLiteral("jeden\ndwa"));
    select(0, 7);
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        std::function<bool()> holds;
    };
    const std::vector<Step> steps = {
        {Qt::Key_K, Qt::ControlModifier, [&] { return rtfData_->SelItalic() == true; }},
        {Qt::Key_U, Qt::ControlModifier, [&] { return rtfData_->SelUnderline() == true; }},
        {Qt::Key_E, Qt::ControlModifier, [&] { return rtfData_->SelAlignment() == Qt::AlignHCenter; }},
        {Qt::Key_R, Qt::ControlModifier, [&] { return rtfData_->SelAlignment() == Qt::AlignRight; }},
        {Qt::Key_L, Qt::ControlModifier, [&] { return rtfData_->SelAlignment() == Qt::AlignLeft; }},
        {Qt::Key_P, Qt::ControlModifier, [&] { return rtfData_->SelBullet() == true; }},
        {Qt::Key_P, Qt::ControlModifier, [&] { return rtfData_->SelBullet() == false; }},
        {Qt::Key_Right, Qt::AltModifier, [&] { return rtfData_->SelIndent() == 100; }},
        {Qt::Key_Right, Qt::AltModifier, [&] { return rtfData_->SelIndent() == 200; }},
        {Qt::Key_Left, Qt::AltModifier, [&] { return rtfData_->SelIndent() == 100; }},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        Key(edit(), steps[i].key, steps[i].mods);
        EXPECT_TRUE(steps[i].holds()) << "step " << i;
    }
    EXPECT_EQ(rtfData_->Text(), QStringLiteral("jeden\ndwa"));  // no key reached the text
    // A bulleted paragraph written and read back keeps its list.
    Key(edit(), Qt::Key_P, Qt::ControlModifier);
    QTextDocument back;
    rtf::Read(box_->Text(), &back);
    EXPECT_TRUE(back.begin().textList());
    EXPECT_TRUE(back.begin().next().textList());
}

TEST_F(RichBox, IndentBelowZeroIsRefused) {
    setPlain(QStringLiteral("a"));
    // Alt+Left at indent 0 leaves it at 0.
    Key(edit(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(rtfData_->SelIndent(), 0);
}

TEST_F(RichBox, FontBoxesSetTheSelection) {
    setPlain(QStringLiteral("tekst"));
    select(0, 5);
    auto* name = box_->findChild<QComboBox*>(QStringLiteral("cmbFontName"));
    auto* size = box_->findChild<QComboBox*>(QStringLiteral("cmbFontSize"));
    // The signals are emitted directly, as a user choosing an item would do.
    emit name->textActivated(QStringLiteral("Courier New"));
    emit size->textActivated(QStringLiteral("18"));
    EXPECT_EQ(rtfData_->SelFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(rtfData_->SelFontSize(), 18.0);
    // A size that is not a number, or is zero, is ignored, and the selection keeps 18.
    emit size->textActivated(QStringLiteral("abc"));
    emit size->textActivated(QStringLiteral("0"));
    EXPECT_EQ(rtfData_->SelFontSize(), 18.0);
    // Collapsing and then reselecting makes both boxes refresh from the selection's format.
    select(0, 0);
    select(0, 5);
    EXPECT_EQ(size->currentText(), QStringLiteral("18"));
    EXPECT_EQ(name->currentText(), QStringLiteral("Courier New"));
}

TEST_F(RichBox, SelectAllOnOneCharacter) {
    setPlain(QStringLiteral("x"));
    box_->findChild<QAction*>(QStringLiteral("mnuZaznacz"))->trigger();
    EXPECT_EQ(rtfData_->SelLength(), 1);
    EXPECT_EQ(rtfData_->SelText(), QStringLiteral("x"));
}

TEST_F(RichBox, RightClickMenuAndPlainClipboard) {
    box_->show();
    setPlain(QStringLiteral("abc def"));
    // With the clipboard empty, paste is disabled as well as the three selection actions.
    QApplication::clipboard()->clear();
    auto* cut = box_->findChild<QAction*>(QStringLiteral("mnuWytnij"));
    auto* copy = box_->findChild<QAction*>(QStringLiteral("mnuKopiuj"));
    auto* paste = box_->findChild<QAction*>(QStringLiteral("mnuWklej"));
    auto* del = box_->findChild<QAction*>(QStringLiteral("mnuUsun"));
    // The right-click press opens the form's context menu, which updates which actions are
    // enabled.
    auto rightClick = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), edit()->viewport()->mapToGlobal(QPointF(5, 5)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(edit()->viewport(), &press);
    };
    rtfData_->setSelStart(0);
    rightClick();
    EXPECT_TRUE(box_->ContextMenu()->isVisible());
    box_->ContextMenu()->hide();
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(paste->isEnabled());

    box_->setText(QStringLiteral("{\\rtf1 {\\b abc} def}"));
    select(0, 3);
    rightClick();
    box_->ContextMenu()->hide();
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_TRUE(del->isEnabled());
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
    cut->trigger();
    EXPECT_EQ(rtfData_->Text(), QStringLiteral(" def"));
    del->trigger();  // shown, but without an action
    EXPECT_EQ(rtfData_->Text(), QStringLiteral(" def"));
    // Position 4 is the end of " def", so the paste appends.
    rtfData_->setSelStart(4);
    rightClick();
    box_->ContextMenu()->hide();
    EXPECT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(rtfData_->Text(), QStringLiteral(" defabc"));
    select(4, 3);
    // Pasting goes through the clipboard as plain text, so the bold of the copied "abc" is lost.
    EXPECT_EQ(rtfData_->SelBold(), false);  // formatting did not travel
}

TEST_F(RichBox, LoadingAFile) {
    testsupport::TempDir dir;
    const QString good = dir.file(QStringLiteral("szablon.rtf"));
    const QString plain = dir.file(QStringLiteral("notatka.rtf"));
    const QString broken = dir.file(QStringLiteral("urwany.rtf"));
    const QByteArray corpus = testrtf::LoadCorpus(QStringLiteral("umowa_zlecenia.rtf"));
    auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(good, corpus);
    write(plain, "To nie jest RTF");
    write(broken, corpus.left(corpus.size() / 2));
    setPlain(QStringLiteral("stary tekst"));

    // An empty answer stands for a cancelled file dialog. The text stays, and the filter shown is
    // still recorded.
    scripted_->queueFile(std::nullopt);  // cancelled
    box_->Button(QStringLiteral("File"))->trigger();
    EXPECT_EQ(rtfData_->Text(), QStringLiteral("stary tekst"));
    ASSERT_EQ(scripted_->files().size(), 1);
    EXPECT_EQ(scripted_->files()[0].filter, QStringLiteral("Rich Text Format (*.rtf)|*.rtf"));

    // A file that is not RTF, a file cut in half, and a missing file each show one message,
    // answered Ok, and leave the text as it was.
    for (const QString& bad : {plain, broken, dir.file(QStringLiteral("brak.rtf"))}) {
        scripted_->queueFile(bad);
        scripted_->queueMessage(ui::Answer::Ok);
        box_->Button(QStringLiteral("File"))->trigger();
        EXPECT_EQ(rtfData_->Text(), QStringLiteral("stary tekst")) << qPrintable(bad);
    }
    ASSERT_EQ(scripted_->messages().size(), 3);
    EXPECT_TRUE(scripted_->messages()[0].text.contains(QStringLiteral("RTF")));
    EXPECT_TRUE(scripted_->messages()[2].text.contains(QStringLiteral("brak.rtf")));

    scripted_->queueFile(good);
    box_->Button(QStringLiteral("File"))->trigger();
    EXPECT_TRUE(rtfData_->Text().startsWith(QStringLiteral("UMOWA ZLECENIA nr @UmowaNumer")));
    // No dialog appeared that the test had not queued an answer for.
    EXPECT_EQ(scripted_->unexpected().size(), 0);
}

TEST_F(RichBox, WithoutToolsTheTextTakesTheToolbarsPlace) {
    // The form is shown so that layout gives real heights to compare.
    box_->show();
    const int withTools = rtfData_->height();
    box_->setRTFTools(false);
    EXPECT_FALSE(box_->findChild<QToolBar*>(QStringLiteral("toolbarRTF"))->isVisible());
    EXPECT_GT(rtfData_->height(), withTools);
    box_->setRTFTools(true);
    EXPECT_TRUE(box_->findChild<QToolBar*>(QStringLiteral("toolbarRTF"))->isVisible());
    EXPECT_EQ(rtfData_->height(), withTools);
}

TEST(RichBoxEdit, OpensAFreshModalEditorAndReadsItBack) {
    const QString stored = QString::fromLatin1(testrtf::LoadCorpus(QStringLiteral("rachunek.rtf")));
    QString seenCaption;
    // RichBoxEdit runs a modal loop, so the single shot fires inside it and drives the active
    // modal form.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<frmRichBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        seenCaption = box->windowTitle();
        box->findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->click();
    });
    const definitions::RichBoxAnswer saved =
        definitions::RichBoxEdit(nullptr, {QStringLiteral("Szablon rachunku"), stored, kUmowaSpec, true});
    EXPECT_EQ(seenCaption, QStringLiteral("Szablon rachunku"));
    EXPECT_TRUE(saved.Zapisz);
    EXPECT_EQ(rtf::PlainText(saved.text), rtf::PlainText(stored));

    QTimer::singleShot(0, [] {
        QApplication::activeModalWidget()->findChild<QPushButton*>(QStringLiteral("cmdAnuluj"))->click();
    });
    // After a cancel, the answer's text is empty rather than the stored text.
    const definitions::RichBoxAnswer cancelled = definitions::RichBoxEdit(nullptr, {QString(), stored, QString(), true});
    EXPECT_FALSE(cancelled.Zapisz);
    EXPECT_TRUE(cancelled.text.isEmpty());

    // A caller's test puts its own answer in place of the window.
    definitions::RichBoxRequest asked;
    // With an opener set, RichBoxEdit passes the request to it and returns its answer without
    // opening the window.
    definitions::SetRichBoxOpener([&](QWidget*, const definitions::RichBoxRequest& r) {
        asked = r;
        return definitions::RichBoxAnswer{true, QStringLiteral("{\\rtf1 nowy}")};
    });
    const definitions::RichBoxAnswer scripted =
        definitions::RichBoxEdit(nullptr, {QStringLiteral("Szablon umowy nr 7"), stored, QString(), true});
    // Clearing the opener brings back the real window for the tests that follow.
    definitions::SetRichBoxOpener({});
    EXPECT_EQ(asked.caption, QStringLiteral("Szablon umowy nr 7"));
    EXPECT_EQ(scripted.text, QStringLiteral("{\\rtf1 nowy}"));
}

}  // namespace
