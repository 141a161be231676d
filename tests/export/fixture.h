// One small report for every writer: Polish letters, a quote, delimiters, a tab, a line break,
// markup and RTF characters, a negative amount, a date and a Null.
#pragma once

#include "platform/dao/currency.h"
#include "platform/export/model.h"
#include "platform/export/writers.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

namespace exporttest {

inline const QString kName1 = QStringLiteral("Żółć \"Gęś\", ąę; x");
inline const QString kName2 = QStringLiteral("Linia1\r\nLinia2\nLinia3\tpo tabulatorze");
inline const QString kName3 = QStringLiteral("<b>&amp;</b> {\\rtf1} ŁÓDŹ");

inline exporter::ExportSource Source() {
    using namespace exporter;
    ExportSource s;
    s.title = QStringLiteral("Lista umów & rachunków");
    s.data.columns = {{QStringLiteral("kolNazwisko"), QStringLiteral("Nazwisko, imię"), ColumnKind::Text, {}, 2880},
                      {QStringLiteral("kolKwota"), QStringLiteral("Kwota"), ColumnKind::Number, QStringLiteral("#,##0.00"), 1440},
                      {QStringLiteral("kolData"), QStringLiteral("Data"), ColumnKind::Date, QStringLiteral("dd.mm.yyyy"), 1200}};
    const auto amount = [](const char* text) { return QVariant::fromValue(dao::Currency::fromText(QString::fromLatin1(text))); };
    s.data.records = {
        {Cell{kName1, kName1}, Cell{amount("-1234.56"), QStringLiteral("-1 234,56")},
         Cell{QDate(2024, 3, 31), QStringLiteral("31.03.2024")}},
        {Cell{kName2, kName2}, Cell{amount("0.5"), QStringLiteral("0,50")}, Cell{QVariant(), QString()}},
        {Cell{kName3, kName3}, Cell{amount("100"), QStringLiteral("100,00")},
         Cell{QDate(2024, 1, 1), QStringLiteral("01.01.2024")}},
    };
    auto page = [](const QString& heading, const QString& name, const QString& amountText) {
        return PageView{{{1440, 720, heading, true}, {1440, 1200, name, false}, {4320, 1200, amountText, false}}};
    };
    s.pages = {page(QStringLiteral("Strona pierwsza"), kName1, QStringLiteral("-1 234,56")),
               page(QStringLiteral("Strona druga"), kName3, QStringLiteral("100,00"))};
    return s;
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace exporttest
