// What record forms and pickers offer the windows that open them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace dao {
class Recordset;
}

namespace contractors {

// A record form (contractor, contract, bill): the opener sets KarParent, the mode (the form's tag,
// "Nowy" or "Popraw") and the key; after a save the form tells KarParent through its
// KarRefreshRow (a list window's member).
class RecordForm {
public:
    virtual ~RecordForm() = default;

    QPointer<QObject> KarParent;

    virtual void KarOdczyt(const QString& opcja) = 0;
    virtual bool KarZapisz(const QString& opcja) = 0;
    // The open database changed: the form goes without writing anything.
    virtual void BaseChange() = 0;
};

// The window that opened a picker takes the chosen record here. The recordset stands on that one
// row only during the call; the receiver copies what it needs.
class PickerCallback {
public:
    virtual ~PickerCallback() = default;
    virtual void WpiszSWBIO(dao::Recordset& rs) { (void)rs; }
    virtual void WpiszUMUMO(dao::Recordset& rs, const QString& opcja) { (void)rs, (void)opcja; }
};

}  // namespace contractors
