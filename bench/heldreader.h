// What the list benchmarks that time the window's thread share: the longest it was kept from its
// events over a run of calls, and the lists' order readers held at a test hook, so a list can be
// caught before its order, or a part of it, is in.
#pragma once

#include "platform/dao/reader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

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

}  // namespace bench
