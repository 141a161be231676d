#include "lists/widgetKeyedList.h"

#include "core/errorshow.h"
#include "lists/listmodel.h"
#include "lists/rstnext.h"
#include "lists/widgetGrid.h"
#include "platform/ui/ui.h"

#include <algorithm>

namespace lists {

KeyedList::KeyedList(DataGrid* grid, ListModel* data, QString keyField, QString keyOrder)
    : grid_(grid), data_(data), keyField_(std::move(keyField)), keyOrder_(std::move(keyOrder)) {}

void KeyedList::Przesun(const std::function<void()>& move) {
    ++moving_;
    try {
        move();
    } catch (...) {
        --moving_;
        throw;
    }
    --moving_;
}

void KeyedList::Czytaj(const std::shared_ptr<dao::Database>& db, const Zapytanie& query, const QString& order) {
    Czytaj([&](ListModel& data) {
        data.SetRecordSource(db, query.sql, query.params, order, keyOrder_);
        data.SetLeadingTable(std::nullopt);
        data.Requery();
    });
}

void KeyedList::Czytaj(const std::function<void(ListModel&)>& read) {
    Przesun([&] {
        read(*data_);
        if (data_->rowCount() > 0) grid_->SetCurrentRow(0);
    });
}

dao::Value KeyedList::Klucz() const {
    const core::ReadStep krok;  // a busy file waited for visibly and told plainly
    for (bool again = true;; again = false) {
        const int row = grid_->CurrentRow();
        if (row < 0 || row >= data_->rowCount()) return dao::Value();
        try {
            return data_->Value(row, keyField_);
        } catch (const dao::DaoError& e) {
            // The rows moved under a list without a leading table: read again, and the record on.
            if (again && e.number == dao::ErrInvalidBookmark &&
                grid_->ReadAgainWhereMoved() == DataGrid::MovedRow::Found)
                continue;
            if (core::FileBusy(e)) core::ErrorShowSave(QStringLiteral("KeyedList"), e);
            return dao::Value();
        }
    }
}

bool KeyedList::Sasiad(const QString& field, dao::Value& sasiad, QObject* okno) {
    for (bool again = true;; again = false) {
        const int row = grid_->CurrentRow();
        sasiad = row >= 0 ? RstNextValue(*data_, row, field) : dao::Value();
        // Reading on to the neighbour met rows moved under a list without a leading table (its
        // neighbour then unread): read again, and the neighbour taken there.
        if (!data_->ChangedUnder()) return true;
        if (!again || !wczytanaPonownie(okno)) return false;
    }
}

bool KeyedList::wczytanaPonownie(QObject* okno) {
    switch (grid_->ReadAgainWhereMoved()) {
    case DataGrid::MovedRow::NotMoved:
    case DataGrid::MovedRow::Found: return true;
    case DataGrid::MovedRow::Gone:
        ui::MsgBox(kWierszaNieMa, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, okno);
        return false;
    case DataGrid::MovedRow::Unread: break;
    }
    return false;
}

bool KeyedList::NaKlucz(const dao::Value& key) { return NaWiersz(keyField_, key); }

bool KeyedList::NaWiersz(const QString& field, const dao::Value& value) {
    if (dao::IsNull(value)) return false;
    const int row = znajdz(field, value);
    if (row < 0) return false;
    grid_->SetCurrentRow(row);
    return true;
}

int KeyedList::znajdz(const QString& field, const dao::Value& value) {
    const core::ReadStep krok;  // a busy file waited for visibly and told plainly
    try {
        return data_->FindFirst(field, value);
    } catch (const dao::DaoError& e) {
        if (!core::FileBusy(e)) throw;
        core::ErrorShowSave(QStringLiteral("KeyedList"), e);
        return -1;
    }
}

void KeyedList::OdswiezNaWierszu(const QString& opcja, const dao::Value& key, const std::function<void()>& refresh) {
    const core::ReadStep krok;  // the reading and the search one step: a busy file told once
    const int screenRow = grid_->Row();
    refresh();
    const int row = dao::IsNull(key) ? -1 : znajdz(keyField_, key);
    if (row < 0) {
        if (data_->rowCount() > 0 && grid_->CurrentRow() < 0) grid_->SetCurrentRow(0);
        return;
    }
    if (opcja != QLatin1String("Nowy") && screenRow >= 0) grid_->SetFirstRow(std::max(0, row - screenRow));
    grid_->SetCurrentRow(row);
}

void KeyedList::Usuniety(const QString& tekst, QObject* okno, const std::function<void()>& refresh) {
    const int row = grid_->CurrentRow();
    const dao::Value nastepny = row >= 0 ? RstNextValue(*data_, row, keyField_) : dao::Value();
    ui::MsgBox(tekst, ui::Buttons::Ok, ui::Icon::Information, QString(), 1, okno);
    OdswiezNaWierszu(QStringLiteral("Usun"), nastepny, refresh);
}

bool KeyedList::Zniknal(const QString& tekst, QObject* okno, const std::function<void()>& refresh) {
    const int row = grid_->CurrentRow();
    if (row < 0 || row >= data_->rowCount()) return false;
    try {
        data_->Value(row, keyField_);
        return false;
    } catch (const dao::DaoError& e) {
        // The rows moved under a list without a leading table: told, and read again; the action
        // goes on with the record where the list still has it.
        if (e.number == dao::ErrInvalidBookmark && data_->ChangedUnder()) return !wczytanaPonownie(okno);
        if (e.number != dao::ErrNoCurrentRecord) throw;
    }
    Usuniety(tekst, okno, refresh);
    return true;
}

bool KeyedList::Jest(const std::function<bool(const dao::Value& key)>& jest, const QString& tekst, QObject* okno,
                     const std::function<void()>& refresh) {
    if (Zniknal(tekst, okno, refresh)) return false;
    const dao::Value key = Klucz();
    if (dao::IsNull(key) || jest(key)) return true;
    Usuniety(tekst, okno, refresh);
    return false;
}

}  // namespace lists
