// A list whose rows each have a key: the part every list window and picker shares between its
// grid and its rows. It reads the rows of a query, tells the key of the current row, puts the
// cursor on a key, and re-reads keeping a row on its screen line. While it moves the cursor
// itself it says so (Przesuwa), so that a window following the cursor (a record form showing the
// current row) does not follow those moves.
#pragma once

#include "lists/filter.h"
#include "platform/dao/dao.h"

#include <QString>

#include <functional>
#include <memory>

namespace lists {

// The record the user chose is not in the list read again after another user moved its rows.
inline const QString kWierszaNieMa = QStringLiteral("Wybranego wiersza nie ma już na liście. Wybierz wiersz ponownie.");

class DataGrid;
class ListModel;

class KeyedList {
public:
    // `keyField`: the query's field that holds the key ("indbio"); `keyOrder`: the key as it breaks
    // ties in the order ("swbio.indbio", or a field number).
    KeyedList(DataGrid* grid, ListModel* data, QString keyField, QString keyOrder);

    DataGrid* grid() const { return grid_; }
    ListModel* data() const { return data_; }

    // Reads the rows of `query` on `db` in `order` (the key breaks ties), whole pages of the full
    // query, and puts the cursor on the first. Throws what the read throws.
    void Czytaj(const std::shared_ptr<dao::Database>& db, const Zapytanie& query, const QString& order);
    // The same with the rows read by `read`, a list's own reading of its model.
    void Czytaj(const std::function<void(ListModel&)>& read);

    // The key of the current row; Null when there is none, or when it could not be read: a file
    // another user's long operation holds is then waited for visibly and told plainly. Where the
    // list found its rows moved under it, it is read again at once (DataGrid::ReadAgainIfMoved):
    // the key of the current row's record there, Null where the list no longer has it.
    dao::Value Klucz() const;
    // The value of `field` in the row next to the current one (RstNextValue), taken before the
    // current row's record is deleted so that the cursor can go there afterwards. Where reading on
    // to it finds the list's rows moved under it, the list is read again at once and the neighbour
    // taken there; false where the current row's record is then no longer in the list (told) or
    // the list could not be read again: nothing is to be done with the record then.
    bool Sasiad(const QString& field, dao::Value& sasiad, QObject* okno);
    // Puts the cursor on the row with this key; false (the cursor stays) when the list does not
    // show it, or the rows could not be read: a busy file is then waited for visibly and told
    // plainly. The move is the user's unless made inside Przesun.
    bool NaKlucz(const dao::Value& key);
    // The same for the first row whose `field` holds `value`.
    bool NaWiersz(const QString& field, const dao::Value& value);
    // Reads the rows again through `refresh` and puts the cursor on `key`; unless the row is new
    // ("Nowy"), it stays on the screen line the current row had. When the key is gone the cursor
    // goes to the first row; when the rows could not be read to it, a busy file is told as NaKlucz
    // tells it.
    void OdswiezNaWierszu(const QString& opcja, const dao::Value& key, const std::function<void()>& refresh);

    // The current row is gone from the file (another user deleted it while the list showed it):
    // tells `tekst` over `okno` and reads the rows again through `refresh`, without it, the cursor
    // on the row that followed it.
    void Usuniety(const QString& tekst, QObject* okno, const std::function<void()>& refresh);
    // Whether the record of the current row is still in the file, as `jest` tells for its key;
    // when it is gone, Usuniety. True without a current row. Throws what `jest` throws.
    bool Jest(const std::function<bool(const dao::Value& key)>& jest, const QString& tekst, QObject* okno,
              const std::function<void()>& refresh);
    // Whether the current row is one the list counts but no longer holds, as when another user
    // deleted its record before the list read the row's page: then Usuniety, and true. False for
    // a row the list holds and without a current row. Where the list found its rows moved under it
    // reading that row, it is read again at once (DataGrid::ReadAgainIfMoved): false where the
    // current row's record is in the list read again (the cursor on it: the caller takes the
    // current row anew), true where it is not (told) or the list could not be read again.
    bool Zniknal(const QString& tekst, QObject* okno, const std::function<void()>& refresh);

    // The cursor is being moved by the list itself.
    bool Przesuwa() const { return moving_ > 0; }
    // Runs `move` as such a move.
    void Przesun(const std::function<void()>& move);

private:
    // After the list was read again for rows moved under it: whether the current row's record is
    // in it; where it is not, that is told over `okno`.
    bool wczytanaPonownie(QObject* okno);
    // The first row whose `field` holds `value`, -1 when none, or when a busy file kept it unread (told).
    int znajdz(const QString& field, const dao::Value& value);

    DataGrid* grid_;
    ListModel* data_;
    QString keyField_, keyOrder_;
    int moving_ = 0;
};

}  // namespace lists
