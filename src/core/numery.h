// The check digits of the Polish tax number (NIP), statistical number (REGON) and personal number
// (PESEL), for the company data and the contractor form, and the one question asked before a
// number that fails its check is saved all the same.
#pragma once

#include <QObject>
#include <QString>

namespace core {

// Each passes the empty text and allows dashes and blanks between the digits.
// NIP: ten digits, also after the prefix "PL"; another EU country's prefix followed by its number
// is accepted as it is (its own check digits are that country's). Letters or another length fail.
bool NipPoprawny(const QString& nip);
bool RegonPoprawny(const QString& regon);  // 9 or 14 digits
bool PeselPoprawny(const QString& pesel);  // 11 digits

// "<field> ma niepoprawną cyfrę kontrolną. Zapisać mimo to?"
QString CyfraKontrolnaPytanie(const QString& pole);

// For a number about to be saved: true when it passes its check, or when the user answers Yes to
// the question about field `pole`.
bool NumerPotwierdz(const QString& pole, const QString& numer, bool (*poprawny)(const QString&),
                    QObject* owner = nullptr);

}  // namespace core
