#include "lists/orderreader.h"

#include "platform/dao/reader.h"

#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace lists {

struct OrderReader::State {
    std::mutex mutex;
    std::condition_variable finished;
    bool read = false;
    bool taken = false;  // waited for, delivered or dropped
    Order order;
    QObject* receiver = nullptr;
    std::function<void(Order)> done;
};

namespace {

OrderReader::Order readOrder(const QString& path, const Zapytanie& query, bool keys) {
    OrderReader::Order order;
    try {
        const auto db = dao::OpenReader(path);
        auto rs = db->OpenRecordset(query.sql, dao::RecordsetType::ForwardOnly, query.params);
        if (keys) {
            const int key = rs->FieldCount() - 1;
            for (; !rs->IsEOF(); rs->MoveNext()) order.keys.push_back(rs->Get(key).toLongLong());
            order.rows = qint64(order.keys.size());
        } else {
            order.rows = rs->IsEOF() ? 0 : rs->Get(0).toLongLong();
        }
        rs->Close();
        db->Close();
    } catch (const std::exception&) {
        // The list then reads on as it would without its order.
        order = OrderReader::Order();
    }
    return order;
}

}  // namespace

OrderReader::OrderReader(const QString& path, Zapytanie query, bool keys, QObject* receiver,
                         std::function<void(Order)> done)
    : state_(std::make_shared<State>()) {
    state_->receiver = receiver;
    state_->done = std::move(done);
    std::thread([state = state_, path, query = std::move(query), keys] {
        Order order = readOrder(path, query, keys);
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->order = std::move(order);
        state->read = true;
        state->finished.notify_all();
        // Posted under the lock: the receiver drops the reader, under the same lock, before it goes.
        if (!state->taken)
            QMetaObject::invokeMethod(state->receiver, [state] {
                std::function<void(Order)> done;
                Order order;
                {
                    const std::lock_guard<std::mutex> lock(state->mutex);
                    if (state->taken) return;
                    state->taken = true;
                    done = std::move(state->done);
                    order = std::move(state->order);
                }
                done(std::move(order));
            }, Qt::QueuedConnection);
    }).detach();
}

OrderReader::~OrderReader() {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->taken = true;
    state_->done = nullptr;
}

OrderReader::Order OrderReader::Wait() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->finished.wait(lock, [this] { return state_->read; });
    if (state_->taken) return Order();
    state_->taken = true;
    return std::move(state_->order);
}

}  // namespace lists
