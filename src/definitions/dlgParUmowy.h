// "Parametry umów": the PIT-8A limit and the whole-złoty tax base of the open company database.
#pragma once

#include "core/database.h"
#include "session/session.h"

#include <QDialog>

#include <memory>

namespace dao {
class Database;
}

class QCheckBox;
class QLineEdit;

namespace definitions {

class dlgParUmowy : public QDialog {
    Q_OBJECT

public:
    explicit dlgParUmowy(QWidget* parent = nullptr);

    QLineEdit* txtKwota8A;
    QCheckBox* chkZaoPodst;

    // Another database was opened: the parameters shown belong to the one before, so the window closes.
    Q_INVOKABLE void BaseChange();
    // The parameters were read: false (a busy file, told) leaves the window nothing it may save.
    bool Odczytany() const { return db_ != nullptr; }

public slots:
    void cmdOK_Click();

private:
    void zapisanePokaz();
    session::ParametryUmow zapisane_;  // as read from the file
    core::BaseParStan stan_;           // the same as stored, for OK to find it unchanged
    // The database whose parameters the window shows; it saves into no other.
    std::shared_ptr<dao::Database> db_;
};

// The menu command: opens the dialog modeless over the main window; a second call brings the open
// one forward.
void DlgParUmowyPokaz();

}  // namespace definitions
