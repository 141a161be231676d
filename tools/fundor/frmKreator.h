// The creator's own window, opened when it is started without arguments on a display: a new company
// database (name, folder, empty or with the demo data, an optional password), created, made the
// owner's alone and registered for the family's programs, with the result shown in the window.
#pragma once

#include <QDate>
#include <QDialog>

#include <memory>

namespace Ui {
class frmKreator;
}

class frmKreator : public QDialog {
    Q_OBJECT

public:
    explicit frmKreator(QWidget* parent = nullptr);
    ~frmKreator() override;

    void cmdUtworz_Click();
    void cmdFolder_Click();
    // The demo data's day (tests fix it).
    QDate Dzisiaj = QDate::currentDate();

    Ui::frmKreator* controls() const { return ui.get(); }

private:
    std::unique_ptr<Ui::frmKreator> ui;
};
