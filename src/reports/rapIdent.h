// "Identyfikatory raportów": the company's identifier text of each template of the print dialog's
// list (a form number, a document code), kept in dbpar under the template's name.
#pragma once

#include "core/database.h"

#include <QDialog>

#include <memory>

namespace controls {
class QorParam;
}

namespace Ui {
class rapIdent;
}

namespace reports {

class rapIdent : public QDialog {
    Q_OBJECT

public:
    explicit rapIdent(QWidget* parent = nullptr);
    ~rapIdent() override;

    // Adds a row for template `symbol` described as `nazwa`, with its stored identifier (a missing
    // one is stored empty).
    void OdczytIdent(const QString& nazwa, const QString& symbol);
    // Every identifier was read: after a failure (told once) no further row is read and the
    // dialog, holding nothing it may store, is not shown.
    bool Odczytany() const { return odczytany_; }
    // Writes every row's identifier under its template's name, all in one transaction; on a
    // failure (told by core::BaseParSave) none, and the rows keep what was typed; nor when another
    // user has changed an identifier since it was read (told after the rollback).
    bool IdentZapisz();

    controls::QorParam* gridIdent() const { return gridIdent_; }
    void cmdZapisz_Click();

private:
    std::unique_ptr<Ui::rapIdent> ui;
    controls::QorParam* gridIdent_;
    bool odczytany_ = true;
    core::BaseParStan stan_;  // the identifiers as stored when read
};

}  // namespace reports
