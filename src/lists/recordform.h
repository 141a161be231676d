// What record forms and pickers offer the windows that open them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace lists {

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

// A contract or a bill by its key: the register and the number within it.
struct KluczDokumentu {
    qint32 indrum = 0;
    QString numer;
};

// The window that opened a picker takes the chosen record here, by its key: the receiver reads
// what it needs itself, from the database open at that moment.
class PickerCallback {
public:
    virtual ~PickerCallback() = default;
    virtual void WpiszSWBIO(qint32 indbio) { (void)indbio; }
    // True when the contract was taken (the picker then hides itself).
    virtual bool WpiszUMUMO(const KluczDokumentu& umowa, const QString& opcja) {
        (void)umowa, (void)opcja;
        return false;
    }
};

}  // namespace lists
