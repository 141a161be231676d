#include "lists/find.h"

#include "lists/formats.h"

namespace lists {

namespace {

// The grids group digits with a no-break space; a typed space finds them.
QString doPorownania(QString t) {
    t.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    return t.toUpper();
}

}  // namespace

int SzukajWiersza(ListModel& model, int od, int pole, const QString& tekst, const std::function<bool()>& przerwij) {
    const QString szukany = doPorownania(tekst);
    const int pierwsze = pole >= 0 ? pole : 0;
    const QList<ColumnDef>& kolumny = model.Columns();
    // The rows are searched one after another: none between those read from the start and the end.
    for (int wiersz = std::max(0, model.CloseGap(od));; ++wiersz) {
        while (wiersz >= model.rowCount() && model.ReadMore()) {
        }
        if (wiersz >= model.rowCount()) return -1;
        const int ostatnie = pole >= 0 ? std::min(pole, model.FieldCount() - 1) : model.FieldCount() - 1;
        for (int f = pierwsze; f <= ostatnie; ++f) {
            const dao::Value v = model.Value(wiersz, f);
            if (dao::IsNull(v)) continue;
            // What the grid shows for the field; a field without a column in its standard text.
            const QString t = f < kolumny.size() ? FormatValue(v, kolumny[f].format) : StandardText(v);
            if (!t.isEmpty() && doPorownania(t).contains(szukany)) return wiersz;
        }
        if (przerwij && przerwij()) return -1;
    }
}

}  // namespace lists
