// The creator's window: a database made from what the user typed, and the result shown.
#include "fundor/fundor.h"
#include "fundor/frmKreator.h"
#include "fundor/helpers.h"

#include "platform/ui/scripted.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace fundortest;

namespace {

// The window's controls by their names.
struct Kontrolki {
    // findChild returns null when no child has the given name, so each name here must match the
    // window's object names.
    explicit Kontrolki(QWidget& w)
        : txtNazwa(w.findChild<QLineEdit*>(QStringLiteral("txtNazwa"))),
          txtFolder(w.findChild<QLineEdit*>(QStringLiteral("txtFolder"))),
          txtHaslo(w.findChild<QLineEdit*>(QStringLiteral("txtHaslo"))),
          txtHaslo2(w.findChild<QLineEdit*>(QStringLiteral("txtHaslo2"))),
          obDemo(w.findChild<QRadioButton*>(QStringLiteral("obDemo"))),
          cmdFolder(w.findChild<QPushButton*>(QStringLiteral("cmdFolder"))),
          cmdUtworz(w.findChild<QPushButton*>(QStringLiteral("cmdUtworz"))),
          lblWynik(w.findChild<QLabel*>(QStringLiteral("lblWynik"))) {}
    QLineEdit *txtNazwa, *txtFolder, *txtHaslo, *txtHaslo2;
    QRadioButton* obDemo;
    QPushButton *cmdFolder, *cmdUtworz;
    QLabel* lblWynik;
};

class KreatorOkno : public FundorTest {
protected:
    // Installs the scripted responder so that dialogs the window opens take queued answers; the
    // previous responder is kept and put back in TearDown before the base class closes the
    // workspaces.
    void SetUp() override { poprzedni_ = ui::install(user_); }
    void TearDown() override {
        ui::install(poprzedni_);
        FundorTest::TearDown();
    }
    std::shared_ptr<ui::ScriptedResponder> user_ = std::make_shared<ui::ScriptedResponder>();
    std::shared_ptr<ui::Responder> poprzedni_;
};

TEST_F(KreatorOkno, CreatesTheTypedDatabaseAndShowsWhereItIs) {
    frmKreator okno;
    okno.Dzisiaj = QDate(2024, 5, 10);
    const auto c = Kontrolki{okno};
    okno.show();
    c.txtNazwa->setText(QStringLiteral("Okno Firma"));
    // Queues the folder the folder button's dialog will return; the click then puts it into
    // txtFolder with native separators.
    user_->queueFolder(file(QString()));
    c.cmdFolder->click();
    EXPECT_EQ(c.txtFolder->text(), QDir::toNativeSeparators(file(QString())));
    c.obDemo->setChecked(true);
    c.txtHaslo->setText(QStringLiteral("Tajne-1"));
    c.txtHaslo2->setText(QStringLiteral("Tajne-2"));
    c.cmdUtworz->click();
    // A repeated password that differs is refused with the checker's message, and no file is made.
    EXPECT_EQ(c.lblWynik->text(), QStringLiteral("Nie utworzono bazy: Powtórzone hasło różni się od hasła."));
    const QString plik = QDir::toNativeSeparators(file(QStringLiteral("Okno Firma.db")));
    EXPECT_FALSE(QFileInfo::exists(plik));

    c.txtHaslo2->setText(QStringLiteral("Tajne-1"));
    c.cmdUtworz->click();
    EXPECT_EQ(c.lblWynik->text(),
              QStringLiteral("Utworzono bazę: %1. Program znajdzie ją na liście baz jako „Okno Firma”.").arg(plik));
    EXPECT_TRUE(QFileInfo::exists(plik));
    EXPECT_TRUE(fundor::RegisteredDatabases().contains(QStringLiteral("Okno Firma")));
    // A successful creation clears both password fields.
    EXPECT_TRUE(c.txtHaslo->text().isEmpty() && c.txtHaslo2->text().isEmpty());
    auto db = Open(plik, QStringLiteral("Tajne-1"));
    EXPECT_GT(One(*db, QStringLiteral("SELECT COUNT(*) FROM swbio")).toInt(), 0);
    db->Close();
    // Every queued answer was used, so the folder dialog did take the queued folder.
    EXPECT_EQ(user_->pendingAnswers(), 0);
}

}  // namespace
