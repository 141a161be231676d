#include "lists/find.h"

namespace lists {

int SzukajWiersza(ListModel& model, int od, int pole, const QString& tekst, const std::function<bool()>& przerwij) {
    const QString szukany = tekst.toUpper();
    const int pierwsze = pole >= 0 ? pole : 0;
    for (int wiersz = std::max(0, od);; ++wiersz) {
        while (wiersz >= model.rowCount() && model.canFetchMore(QModelIndex())) model.fetchMore(QModelIndex());
        if (wiersz >= model.rowCount()) return -1;
        const int ostatnie = pole >= 0 ? std::min(pole, model.FieldCount() - 1) : model.FieldCount() - 1;
        for (int f = pierwsze; f <= ostatnie; ++f) {
            const dao::Value v = model.Value(wiersz, f);
            if (dao::IsNull(v)) continue;
            const QString t = v.toString();
            if (!t.isEmpty() && t.toUpper().contains(szukany)) return wiersz;
        }
        if (przerwij && przerwij()) return -1;
    }
}

}  // namespace lists
