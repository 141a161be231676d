// The small password dialog: a new password typed twice (a user's or a database's), or the
// password of a protected database file asked when it is opened.
#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class dlgBazaHaslo;
}

class dlgBazaHaslo : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaHaslo(QWidget* parent = nullptr);
    ~dlgBazaHaslo() override;

    // True: a new password typed twice ("Wprowadź", "Potwierdź"); false: the database password
    // prompt, whose first box shows the database's name.
    void NoweHaslo(bool opcjaNowe);
    // The dialog was confirmed.
    bool Zapisz = false;

    QLineEdit* txtOpis() const;
    QLineEdit* txtHaslo() const;

public slots:
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void cmdOK_Click();
    void cmdAnuluj_Click();

    std::unique_ptr<Ui::dlgBazaHaslo> ui;
    bool nowe_ = true;
};
