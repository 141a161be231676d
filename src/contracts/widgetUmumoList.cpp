#include "contracts/widgetUmumoList.h"

#include "contracts/kartoteka.h"
#include "core/state.h"
#include "lists/widgetGrid.h"
#include "lists/widgetKeyedList.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace contracts {

QWidget* Pasmo(const char* name, const QString& label, QWidget* control, const char* controlName) {
    auto* box = new QWidget;
    box->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(1);
    auto* lab = new QLabel(label);
    lab->setBuddy(control);
    control->setObjectName(QString::fromLatin1(controlName));
    l->addWidget(lab);
    l->addWidget(control);
    return box;
}

QPushButton* Przycisk(const char* name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

std::unique_ptr<lists::KeyedList> SiatkaUmow(lists::DataGrid* grid, lists::ListModel* data) {
    grid->setObjectName(QStringLiteral("gridUMUMO"));
    grid->setModel(data);
    grid->SetColumns(KolumnyUMUMO());
    return std::make_unique<lists::KeyedList>(grid, data, QStringLiteral("Numer"), kKluczPorzadku);
}

void CzcionkaListy(lists::DataGrid* grid) {
    const int size = core::state().RozmiarCzcionkiKartoteki.trimmed().toInt();
    if (size <= 0) return;
    QFont f = grid->font();
    f.setPointSize(size);
    grid->setFont(f);
    grid->horizontalHeader()->setFont(f);
    grid->viewport()->update();
}

}  // namespace contracts
