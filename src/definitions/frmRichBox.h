// The template editor: the rich text of a contract or bill template (or of one contract), a
// formatting toolbar with font boxes and shortcuts, loading an RTF file, plain-text clipboard
// commands and the field menus built from a menu specification. Its callers open it through
// definitions::RichBoxEdit.
#pragma once

#include <QDialog>
#include <QHash>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;

namespace Ui {
class frmRichBox;
}

class frmRichBox : public QDialog {
    Q_OBJECT

public:
    explicit frmRichBox(QWidget* parent = nullptr);
    ~frmRichBox() override;

    // True only when the user closed the editor with "Zapisz" and the text passed the length check.
    bool Zapisz = false;
    // The greatest number of characters of plain text "Zapisz" accepts; 0: no limit.
    qint32 TextLength = 0;

    QString Text() const;
    void setText(const QString& rtfText);
    bool RTFTools() const { return rtfTools_; }
    void setRTFTools(bool on);
    // Builds the field menus and the insert button's menu from a specification
    // ("0,Umowa;1,UmowaData;..."); given at most once, before the editor is shown.
    void setRMenu(const QString& specification);

    // A toolbar button's action by key ("File", "Bold", ..., "Insert"); nullptr for another key.
    QAction* Button(const QString& key) const { return buttons_.value(key); }
    QMenu* InsertMenu() const { return insertMenu_; }
    QMenu* ContextMenu() const { return mnuWstaw_; }
    // The action of a toolbar button or shortcut; errors leave the text as it was.
    void RTFAkcja(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolbar();
    void buildMenus();
    void placeFromMainWindow();
    void Layout();
    void selChange();
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);
    void mouseDown(Qt::MouseButton button, const QPoint& pos);
    void insertText(const QString& text);
    void cmdZapisz_Click();
    void cmdAnuluj_Click();

    std::unique_ptr<Ui::frmRichBox> ui;
    bool rtfTools_ = true;
    int designTextTop_ = 0;
    QHash<QString, QAction*> buttons_;
    QComboBox* cmbFontName_ = nullptr;
    QComboBox* cmbFontSize_ = nullptr;
    QMenu* insertMenu_ = nullptr;
    QMenu* mnuWstaw_ = nullptr;
    QMenu* mnuPola_ = nullptr;
    std::array<QMenu*, 7> mnuPolaGrupa_{};
    std::array<int, 7> groupFields_{};
    QAction* mnuWytnij_ = nullptr;
    QAction* mnuKopiuj_ = nullptr;
    QAction* mnuWklej_ = nullptr;
    QAction* mnuUsun_ = nullptr;
    QAction* mnuZaznacz_ = nullptr;
    bool updating_ = false;
};

namespace definitions {

// What a caller hands the editor and what it takes back.
struct RichBoxRequest {
    QString caption;       // "Szablon umowy", "Szablon rachunku", "Szablon umowy nr " + number
    QString text;          // the stored RTF
    QString rmenu;         // the field-menu specification; empty: no field menus
    bool rtfTools = true;
};

struct RichBoxAnswer {
    bool Zapisz = false;
    QString text;          // the edited RTF when Zapisz
};

using RichBoxOpener = std::function<RichBoxAnswer(QWidget* owner, const RichBoxRequest& request)>;

// Opens a fresh editor modal over `owner` with the hourglass until it is loaded, and gives back
// what it was closed with. Tests put a scripted opener in place; an empty one restores the editor.
RichBoxAnswer RichBoxEdit(QWidget* owner, const RichBoxRequest& request);
RichBoxOpener SetRichBoxOpener(RichBoxOpener opener);

}  // namespace definitions
