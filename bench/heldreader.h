// What the list benchmarks that time the window's thread share: the longest it was kept from its
// events over a run of calls, the lists' order readers held at a test hook, so a list can be caught
// before its order, or a part of it, is in, a grid showing a list just opened, and the moves that
// read apart timed as the window's thread sees them.
#pragma once

#include "bench/listview.h"
#include "lists/listmodel.h"
#include "lists/orderreader.h"
#include "lists/widgetGrid.h"
#include "platform/dao/reader.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace bench {

// The longest the window's thread was kept from its events: each call timed, the event loop turned
// without waiting between them (the end read apart comes meanwhile).
struct Held {
    template <typename F>
    void call(F f) {
        const auto from = std::chrono::steady_clock::now();
        f();
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count());
    }
    double longestMs = 0;
};

// The lists' order readers held at one of their test hooks until released (or stopped): Hold before
// each run, Reached to wait until a reader is there (or `done` says it need not be), Release after.
class HeldReader {
public:
    explicit HeldReader(std::function<void(const dao::ReaderStop&)>& hook) : hook_(hook) {
        hook_ = [this](const dao::ReaderStop& stop) {
            std::unique_lock<std::mutex> lock(mutex_);
            reached_ = true;
            changed_.notify_all();
            while (held_ && !stop.stopped) changed_.wait_for(lock, std::chrono::milliseconds(5));
        };
    }
    ~HeldReader() { hook_ = nullptr; }  // the readers gone first
    HeldReader(const HeldReader&) = delete;
    HeldReader& operator=(const HeldReader&) = delete;
    void Hold() {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
        reached_ = false;
    }
    template <typename F>
    void Reached(F done) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return reached_ || done(); });
    }
    void Release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }

private:
    std::function<void(const dao::ReaderStop&)>& hook_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = true, reached_ = false;
};

// A grid showing a list just opened by `open`, the first row current.
struct Okno {
    std::unique_ptr<lists::ListModel> model = std::make_unique<lists::ListModel>();
    std::unique_ptr<lists::DataGrid> grid = std::make_unique<lists::DataGrid>();
    explicit Okno(const std::function<void(lists::ListModel&)>& open) {
        grid->resize(1000, 600);
        grid->setModel(model.get());
        open(*model);
        grid->show();
        grid->setCurrentIndex(model->index(0, 0));
        QCoreApplication::processEvents();
    }
    ~Okno() { grid.reset(); }
};

// Ctrl+End (`thumb` false) or the scroll bar's thumb dragged to the bottom in `grid`, the event loop
// turned until the grid shows the end (read on a connection of its own where it is sorted from every
// row and the list's order is not in yet): the longest the window's thread was held meanwhile, ms.
inline double GoToTheEnd(lists::DataGrid& grid, bool thumb) {
    Held watch;
    watch.call([&] {
        if (thumb) {
            QScrollBar* bar = grid.verticalScrollBar();
            bar->setSliderDown(true);
            bar->setValue(bar->maximum());
            bar->setSliderDown(false);
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::sendEvent(&grid, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::sendEvent(&grid, &release);
        }
    });
    do {
        std::this_thread::yield();
        watch.call([] { QCoreApplication::processEvents(); });
    } while (grid.WaitingForEnd());
    return watch.longestMs;
}

// The next page of `model` read on as the grid scrolls to it: its keys read apart where they are not
// known yet and need a sort of every row, the event loop turned until they are in. The longest the window's thread was
// held meanwhile, ms.
inline double ScrollOnApart(lists::ListModel& model) {
    Held watch;
    watch.call([&] {
        model.ReadOnApart(true);
        model.fetchMore({});
        model.ReadOnApart(false);
    });
    while (model.ReadingApart()) {
        std::this_thread::yield();
        watch.call([] { QCoreApplication::processEvents(); });
    }
    return watch.longestMs;
}

// The list's first page past those whose keys came with the first (the ninth), every field of its
// rows read, in a list just opened by `open` whose order is still being read: its reader held
// before it read any of the order (`partRead` false) or after the first part of it, as a list
// scrolled on at once or a moment later; read by what needs its rows at once (`grid` false: a
// search, a row made current), or scrolled to by the grid (ScrollOnApart; counter "held_ms", the
// most of every run). Counter "waited": runs in which the order was waited for. A list that opens
// knowing its order (sorted from every row, its first page not sought among its table's first rows)
// has no reader to hold: the page is read by its keys. Gives whether the order was still being
// read when the page was, in every run.
template <typename Open>
bool PagePastTheKeysAhead(benchmark::State& state, Open open, bool partRead, bool grid) {
    double longest = 0;
    HeldReader held(partRead ? lists::OrderReader::Hooks().published : lists::OrderReader::Hooks().holding);
    std::unique_ptr<lists::ListModel> model;
    int waited = 0;
    bool readingEach = true;
    for (auto _ : state) {
        state.PauseTiming();
        model.reset();
        held.Hold();
        model = std::make_unique<lists::ListModel>();
        open(*model);
        ShowFirstScreen(*model);
        const int first = 8 * model->PageSize();
        while (model->rowCount() < first && model->canFetchMore({})) model->fetchMore({});
        held.Reached([&] { return !model->ReadingOrder(); });
        const bool reading = model->ReadingOrder();
        readingEach = readingEach && reading;
        state.ResumeTiming();
        if (grid) longest = std::max(longest, ScrollOnApart(*model));
        for (int row = first; row < first + model->PageSize(); ++row) ReadRow(*model, row);
        state.PauseTiming();
        waited += reading && !model->ReadingOrder();
        held.Release();
        state.ResumeTiming();
    }
    model.reset();
    state.counters["waited"] = waited;
    if (grid) state.counters["held_ms"] = longest;
    return readingEach;
}

// The label of PagePastTheKeysAhead's case: how much of the order its reader had read, or that the
// list opened knowing its order (`reading` false).
inline std::string OrderReadLabel(bool reading, bool partRead) {
    if (!reading) return ", the order in at the opening";
    return partRead ? ", a part of the order read" : ", none of it read";
}

}  // namespace bench
