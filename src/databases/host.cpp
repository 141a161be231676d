#include "databases/host.h"
#include "databases/state.h"

namespace databases {

namespace {
std::shared_ptr<Host>& installed() {
    static std::shared_ptr<Host> h = std::make_shared<Host>();
    return h;
}
}  // namespace

Host& host() { return *installed(); }

std::shared_ptr<Host> SetHost(std::shared_ptr<Host> h) {
    std::shared_ptr<Host> previous = installed();
    installed() = h ? std::move(h) : std::make_shared<Host>();
    return previous;
}

State& state() {
    static State s;
    return s;
}

void ResetState() { state() = State(); }

}  // namespace databases
