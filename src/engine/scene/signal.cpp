#include "engine/scene/signal.h"

#include <algorithm>

namespace qv {
namespace {

/// Counts a call as running until the scope is left, also by an exception.
class RunningScope {
public:
    explicit RunningScope(int& count) : count_(count) { ++count_; }
    ~RunningScope() { --count_; }

private:
    int& count_;
};

void DropIfIdle(detail::Listener& listener) {
    if (!listener.connected && listener.runningCalls == 0) {
        listener.DropCallback();
    }
}

}  // namespace

namespace detail {

void ListenerList::Add(std::shared_ptr<Listener> listener) {
    // A signal that is never emitted sheds its dead listeners here, at a constant cost per connection.
    if (listeners_.size() == listeners_.capacity()) {
        RemoveDisconnected();
        listeners_.reserve(listeners_.size() * 2);
    }
    listeners_.push_back(std::move(listener));
}

void ListenerList::DisconnectAll() {
    for (const auto& listener : listeners_) {
        listener->connected = false;
    }
}

bool ListenerList::AnyConnected() const {
    return std::any_of(listeners_.begin(), listeners_.end(), [](const auto& listener) { return listener->connected; });
}

void ListenerList::Deliver(void (*call)(Listener&, void*), void* context, bool includingNew) {
    bool anyDisconnected = false;
    {
        const RunningScope delivering(runningDeliveries_);
        for (size_t i = 0, count = listeners_.size(); i < (includingNew ? listeners_.size() : count); ++i) {
            Listener& listener = *listeners_[i];
            if (listener.connected) {
                const RunningScope calling(listener.runningCalls);
                call(listener, context);
            }
            DropIfIdle(listener);
            anyDisconnected |= !listener.connected;
        }
    }
    if (anyDisconnected) {
        RemoveDisconnected();
    }
}

void ListenerList::RemoveDisconnected() {
    if (runningDeliveries_ == 0) {
        std::erase_if(listeners_, [](const auto& listener) { return !listener->connected; });
    }
}

}  // namespace detail

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Disconnect();
        listener_ = std::move(other.listener_);
    }
    return *this;
}

void Subscription::Disconnect() {
    if (const auto listener = std::exchange(listener_, {}).lock()) {
        listener->connected = false;
        DropIfIdle(*listener);
    }
}

bool Subscription::IsConnected() const {
    const auto listener = listener_.lock();
    return listener && listener->connected;
}

}  // namespace qv
