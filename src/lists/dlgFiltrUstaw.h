// "Wybierz filtr": the saved filters of a list window; applies the chosen one through the window's
// KarRefresh, and opens the filter editor to make, correct or delete one.
#pragma once

#include "lists/conditions.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QListWidget;
class QPushButton;

namespace Ui {
class dlgFiltrUstaw;
}

namespace lists {

class ListWindow;

// The columns a list window offers to its filters: its grid captions, its query's SELECT list and
// the types of its fields. A file another user's long operation holds whole is waited for
// visibly (core::ReadStep); still busy, it throws: the columns are not known.
QList<KolumnaFiltru> KolumnyOkna(ListWindow& okno);

// Builds the saved filter `nazwa` of the window and applies it; a condition that fails its checks
// is named in a message and nothing is applied, as on a busy file (the plain busy warning). False
// when nothing was applied.
bool ZastosujFiltr(QObject* okno, const QString& nazwa);

class dlgFiltrUstaw : public QDialog {
    Q_OBJECT

public:
    dlgFiltrUstaw(QObject* target, QWidget* owner);
    ~dlgFiltrUstaw() override;

    // The names of the window's filters read into the list; false (a busy store, told) leaves
    // the list as it was.
    bool RefreshFiltr();
    // The filters were read when the chooser was made: false, it is not shown.
    bool Odczytany() const { return odczytany_; }
    QString Wybrany() const;
    void Wybierz(const QString& nazwa);

    void cmdOK_Click();
    void cmdZastosuj_Click();
    void cmdNowy_Click();
    void cmdPopraw_Click();
    void cmdUsun_Click();

private:
    void edytuj(const QString& opcja);

    QPointer<QObject> oknoKar_;
    std::unique_ptr<Ui::dlgFiltrUstaw> ui;
    QListWidget* lstFiltr_;
    QPushButton* cmdOK_;
    QPushButton* cmdZastosuj_;
    QPushButton* cmdPopraw_;
    QPushButton* cmdUsun_;
    bool odczytany_ = false;
};

// The main window's "&Filtr": the chooser over the first visible picker, else the active window.
void FiltrPokaz();

}  // namespace lists
