// Small helpers of the style, margins and identifier tests: a stored dbpar value and a named
// control of a dialog.
#pragma once

#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QVariant>

namespace rtest {

// The stored value of `key` in dbpar; invalid when there is no row.
inline QVariant Dbpar(dao::Database& db, const QString& key) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"),
                               dao::RecordsetType::ForwardOnly, {key});
    const QVariant v = rs->IsEOF() ? QVariant() : rs->Get(0);
    rs->Close();
    return v;
}

// The child control `name` of a dialog; the test fails when there is none.
template <class T>
T* Kontrolka(QObject& okno, const char* name) {
    T* t = okno.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(t, nullptr) << name;
    return t;
}

}  // namespace rtest
