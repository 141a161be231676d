// "Podaj hasło": the password of the user chosen in the login list, and changing it.
#pragma once

#include "databases/login.h"

#include <QByteArray>
#include <QDialog>

#include <memory>

class QLineEdit;

namespace dao {
class Database;
}

namespace Ui {
class dlgUserHaslo;
}

class dlgUserHaslo : public QDialog {
    Q_OBJECT

public:
    explicit dlgUserHaslo(QWidget* parent = nullptr);
    ~dlgUserHaslo() override;

    void BazaHasla(std::shared_ptr<dao::Database> database);
    // Writes the user id into txtIndoso and reads that user (also when it is the same id again).
    void UstawIndoso(const QString& id);
    // The user's rights level in this program, read with the user.
    QString Poziom;
    // After OK: the login key of the password that was accepted.
    QByteArray Klucz() const { return klucz_; }

    QLineEdit* txtIndoso() const;
    QLineEdit* txtNazwisko() const;
    QLineEdit* txtHaslo() const;

public slots:
    void reject() override;

private:
    void odczyt();
    // The user read, now if not before; false when the file kept him from being read (told).
    bool przeczytany();
    void cmdOK_Click();
    void cmdZmien_Click();
    void cmdAnuluj_Click();
    // The built-in administrator sets a password before the first login; true when one was saved.
    bool ustalHaslo(QByteArray& klucz);
    // The login key of what is typed; the box keeps the text.
    QByteArray wpisany() const;
    void odrzuc(const QString& text, const QString& title);

    std::unique_ptr<Ui::dlgUserHaslo> ui;
    std::shared_ptr<dao::Database> db_;
    databases::UzytkownikLogowanie user_;
    bool odczytany_ = true;
    QByteArray klucz_;
};
