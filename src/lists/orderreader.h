// The whole order of a list read on a thread of its own while the grid shows the list's first page:
// the leading table's key of every row in the list's order, or the number of rows of a list without
// such a table. The thread reads through a connection of its own, in one statement; the order
// reaches the list on the list's thread, or at once where the list waits for it.
#pragma once

#include "lists/filter.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace lists {

class OrderReader {
public:
    struct Order {
        std::vector<qint64> keys;  // read with keys: the last field of each row
        qint64 rows = -1;          // -1: the order could not be read
    };
    // Reads `query` from the file `path`: with `keys` every row's last field, else the one count the
    // query gives. `done` runs on `receiver`'s thread with the order read, unless it was waited for.
    OrderReader(const QString& path, Zapytanie query, bool keys, QObject* receiver, std::function<void(Order)> done);
    // `done` is not called after this; the thread ends on its own.
    ~OrderReader();
    OrderReader(const OrderReader&) = delete;
    OrderReader& operator=(const OrderReader&) = delete;

    // Waits for the order and gives it; `done` is then not called.
    Order Wait();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace lists
