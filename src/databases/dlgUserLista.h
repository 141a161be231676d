// "Logowanie do bazy": the users who may work with this program in a database; choosing one asks
// for that user's password.
#pragma once

#include <QDialog>

#include <memory>

namespace controls {
class QorList;
}

namespace dao {
class Database;
}

namespace Ui {
class dlgUserLista;
}

class dlgUserLista : public QDialog {
    Q_OBJECT

public:
    explicit dlgUserLista(QWidget* parent = nullptr);
    ~dlgUserLista() override;

    // The database whose users are listed; the caption names its file.
    void BazaListy(std::shared_ptr<dao::Database> database);
    // On entry the user to preselect; after a login the user who logged in.
    QString Indoso;
    QString NazwiskoImie() const { return nazwiskoImie_; }
    QString Poziom() const { return poziom_; }

    controls::QorList* lstUzyt() const;

public slots:
    void reject() override;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdOk_Click();

    std::unique_ptr<Ui::dlgUserLista> ui;
    std::shared_ptr<dao::Database> db_;
    QString nazwiskoImie_;
    QString poziom_;
};
