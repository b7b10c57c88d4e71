#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/tasks/guarded_call.h"

namespace qv {

namespace detail {

/// The part of a listener that does not depend on the signal's arguments.
struct Listener {
    virtual ~Listener() = default;
    /// Lets go of the callback and whatever it captured.
    virtual void DropCallback() = 0;

    bool connected = true;
    int runningCalls = 0;
};

/// The listeners of one signal. A delivery shares ownership of it, so the signal may die meanwhile.
class ListenerList {
public:
    void Add(std::shared_ptr<Listener> listener);
    void DisconnectAll();
    bool AnyConnected() const;
    /// Calls `call(listener, context)` for the listeners that are connected now and still are when their turn comes.
    /// With `includingNew`, also for those that connect meanwhile.
    void Deliver(void (*call)(Listener&, void*), void* context, bool includingNew);

private:
    void RemoveDisconnected();

    std::vector<std::shared_ptr<Listener>> listeners_;
    int runningDeliveries_ = 0;
};

}  // namespace detail

/// Keeps a callback connected to a signal and disconnects it when it dies. Either side may die first.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<detail::Listener> listener) : listener_(std::move(listener)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { Disconnect(); }

    void Disconnect();
    bool IsConnected() const;
    /// Leaves the callback connected for as long as the signal lives.
    void Detach() { listener_.reset(); }

private:
    std::weak_ptr<detail::Listener> listener_;
};

/// Calls its listeners in the order in which they connected. Main thread only.
///
/// A listener may connect, disconnect, emit again or destroy the signal. One that connects during a delivery is first
/// called by the next.
template <class... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    Signal() = default;
    Signal(Signal&&) noexcept = default;
    Signal& operator=(Signal&&) noexcept = default;
    ~Signal() { DisconnectAll(); }

    Subscription Connect(Callback callback) {
        auto listener = std::make_shared<TypedListener>();
        listener->callback = std::move(callback);
        if (!list_) {
            list_ = std::make_shared<detail::ListenerList>();
        }
        list_->Add(listener);
        return Subscription(listener);
    }

    /// An exception from a listener ends the delivery and reaches the caller.
    void Emit(Args... args) const {
        ForEach([&](Callback& callback) { callback(args...); });
    }

    /// Like `Emit`, but a listener that connects during the delivery is called by it too.
    void EmitIncludingNew(Args... args) const {
        ForEach([&](Callback& callback) { callback(args...); }, true);
    }

    /// An exception from a listener is logged, and the others are still called.
    void EmitGuarded(Args... args) const {
        ForEach([&](Callback& callback) { GuardedCall("a listener", [&] { callback(args...); }); });
    }

    bool HasListeners() const { return list_ && list_->AnyConnected(); }

    void DisconnectAll() {
        if (const auto list = std::move(list_)) {
            list->DisconnectAll();
        }
    }

private:
    struct TypedListener final : detail::Listener {
        void DropCallback() override { callback = nullptr; }
        Callback callback;
    };

    template <class Visit>
    void ForEach(Visit visit, bool includingNew = false) const {
        if (const auto list = list_) {
            list->Deliver(
                [](detail::Listener& listener, void* context) {
                    (*static_cast<Visit*>(context))(static_cast<TypedListener&>(listener).callback);
                },
                &visit, includingNew);
        }
    }

    std::shared_ptr<detail::ListenerList> list_;
};

}  // namespace qv
