// The contractor windows under test: a fresh company database with the demo data open as the
// program's database, a private registry, a scripted user and the errors reported.
#pragma once

#include "core/errorshow.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isValid() ? QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString()).toStdString()
                        : std::string("Null"));
}

namespace ctest {

class ContractorsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    dao::Database& db();
    std::shared_ptr<dao::Database> baza();
    QString dbPath() const { return path_; }

    // Rows of the demo data and of the tests.
    qint64 Grupa(const QString& nazwa);
    qint32 Dodaj(const QString& nazwisko, const QString& imie, qint64 grupa, const QString& nip = QString(),
                 const QString& miejscowosc = QString());
    // A contract of the contractor, so that the database refuses to delete it.
    void Umowa(qint32 indbio);
    int Ile(const QString& sql, const dao::Params& params = {});
    dao::Value Wartosc(const QString& sql, const dao::Params& params = {});

    // The user's rights as the windows ask them.
    void Uprawnienia(const QString& poziom, bool tylkoOdczyt = false);

    // Keeps a window for deletion at the end of the test.
    template <typename W>
    W* keep(W* w) {
        windows_.append(w);
        return w;
    }
    // Lets queued events (deleteLater, shows) run.
    static void Events();
    // A key pressed in a window's control.
    static void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A control of a window by its name.
    template <typename T>
    static T* C(const QObject* window, const char* name) {
        T* c = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // The texts of the messages asked since the test began.
    QStringList Pytania() const;

    testsupport::TempDir dir_;
    std::shared_ptr<ui::ScriptedResponder> user_;
    QStringList errors_;  // tags of the errors reported
    QString poziom_ = QStringLiteral("E+W");
    bool tylkoOdczyt_ = false;

private:
    QString path_;
    testsupport::PrivateRegistry registry_{dir_};
    std::shared_ptr<ui::Responder> previousUi_;
    QList<QPointer<QWidget>> windows_;
};

}  // namespace ctest
