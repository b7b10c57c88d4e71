/*
 * Checks how a signal delivers to its listeners while the list changes under it: listeners that
 * connect, leave, sleep, throw or destroy the signal in mid-delivery. Connect hands back a
 * Subscription whose end also ends the connection, unless Detach has left the listener to the
 * signal alone. Most tests have listeners append a letter or number to a shared string, so one
 * comparison shows both who was called and in what order. What the listeners capture by reference
 * is mostly declared before the subscriptions, and so outlives them.
 */
#include "engine/scene/signal.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

// The outer delivery skips a listener removed before its turn and one added since it began, while
// a nested Emit works on the list as it stands by then.
TEST(Signal, SurvivesChangesDuringItsDelivery) {
    Signal<char> signal;
    std::string heard;
    Subscription once, victim, late;
    once = signal.Connect([&](char c) {
        // The listener leaves first and then goes on using its captures, so its callable has to
        // outlive the disconnection until the call returns.
        once.Disconnect();
        victim.Disconnect();
        late = signal.Connect([&](char d) { heard += {'L', d}; });
        heard += {'O', c};
        // By now only steady and late are connected, so the nested delivery adds "S2L2" and cannot
        // recurse. Back in the outer one, victim is gone and late is too new, which leaves "S1".
        signal.Emit('2');
    });
    victim = signal.Connect([&](char c) { heard += {'V', c}; });
    const Subscription steady = signal.Connect([&](char c) { heard += {'S', c}; });

    signal.Emit('1');
    EXPECT_EQ(heard, "O1S2L2S1");
}

TEST(Signal, EitherSideMayDieFirst) {
    auto signal = std::make_unique<Signal<>>();
    const auto calls = std::make_shared<int>(0);
    {
        // The listener holds a second reference to the counter. The count is back to 1 after the
        // block only if the subscription's end also destroyed the callable.
        const Subscription brief = signal->Connect([calls] { ++*calls; });
    }
    EXPECT_EQ(calls.use_count(), 1);
    EXPECT_FALSE(signal->HasListeners());

    // Destroys the signal from inside its own Emit. The delivery must then stop without touching
    // the signal again, so the next listener is not called, and that listener's subscription
    // outlives the signal.
    signal->Connect([&] { signal.reset(); }).Detach();
    const Subscription after = signal->Connect([calls] { ++*calls; });
    signal->Emit();
    EXPECT_EQ(*calls, 0);
    EXPECT_FALSE(after.IsConnected());
}

// Listeners that connect during a delivery must keep their order, whether they fit the list's spare room or not, and
// the listener being called must not move meanwhile.
TEST(Signal, ListenersThatConnectDuringADeliveryFollowInOrder) {
    for (const int before : {1, 2, 3, 4, 7, 8, 9, 16}) {
        SCOPED_TRACE(before);
        Signal<> signal;
        std::string heard;
        std::vector<Subscription> kept;
        for (int i = 0; i < before; ++i) {
            // The array is all zeros, so adding big[0] leaves the letter as it is; it is there to
            // make the callable larger.
            kept.push_back(signal.Connect([&, i, big = std::array<char, 24>{}] { heard += char('a' + i + big[0]); }));
        }
        bool adding = true;
        // The string is held inside the callable and read only after ten connections have been
        // made, so a callable moved or freed by the growing list would show up here.
        kept.push_back(signal.Connect([&, self = std::string("self")] {
            // The exchange lets only the first call after each setting of the flag add listeners;
            // later deliveries just append 's'.
            if (std::exchange(adding, false)) {
                for (int i = 0; i < 10; ++i) {
                    kept.push_back(signal.Connect([&, i] { heard += char('0' + i); }));
                }
            }
            heard += self[0];
        }));
        // This delivery also reaches the ten listeners added while it runs. With before = 3 it
        // gives "abcs0123456789", and the plain Emit after it must give the same.
        signal.EmitIncludingNew();
        const std::string first = heard;
        heard.clear();
        signal.Emit();
        const std::string own = std::string("abcdefghijklmnop").substr(0, before) + "s";
        EXPECT_EQ(first, own + "0123456789");
        EXPECT_EQ(heard, own + "0123456789");

        // Ten more listeners join during a plain Emit, which leaves them out, so the digits appear
        // once and not twice.
        adding = true;
        heard.clear();
        signal.Emit();
        EXPECT_EQ(heard, own + "0123456789") << "connected by a delivery that does not include them";
    }
}

TEST(Signal, AListenerThatThrowsEndsAPlainDeliveryAndNotAGuardedOne) {
    Signal<int> signal;
    std::string heard;
    const Subscription first = signal.Connect([&](int n) { heard += "a" + std::to_string(n); });
    const Subscription thrower = signal.Connect([&](int n) {
        // Recorded before the throw, so 't' shows the listener was reached even when it fails.
        heard += "t";
        if (n == 1) throw std::runtime_error("listener failed");
    });
    const Subscription last = signal.Connect([&](int n) { heard += "z" + std::to_string(n); });

    EXPECT_THROW(signal.Emit(1), std::runtime_error);
    EXPECT_EQ(heard, "a1t");
    heard.clear();
    // The exception does not leave EmitGuarded, and the listener after the thrower still gets its
    // turn.
    signal.EmitGuarded(1);
    EXPECT_EQ(heard, "a1tz1");
    heard.clear();
    signal.Emit(2);
    EXPECT_EQ(heard, "a2tz2");
}

// A listener that disconnects itself keeps what it captured until its call returns, also when it throws.
TEST(Signal, AListenerThatLeavesKeepsItsStateUntilItsCallReturns) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        Signal<> signal;
        const auto state = std::make_shared<std::string>("state");
        Subscription self;
        long usersDuringCall = 0;
        self = signal.Connect([&, state] {
            self.Disconnect();
            // Two owners are expected: the test's own pointer and the copy inside the callable,
            // which is still alive although its listener has already disconnected.
            usersDuringCall = state.use_count();
            *state += "!";
            if (throws) throw std::runtime_error("after leaving");
        });
        const Subscription other = signal.Connect([] {});
        if (throws) {
            EXPECT_THROW(signal.Emit(), std::runtime_error);
        } else {
            signal.Emit();
        }
        EXPECT_EQ(usersDuringCall, 2);
        EXPECT_EQ(*state, "state!");
        // The listener has left, so a second delivery must not append another "!", even after the
        // first one ended by an exception.
        signal.Emit();
        EXPECT_EQ(*state, "state!");
        const Subscription later = signal.Connect([] {});
        EXPECT_EQ(state.use_count(), 1) << "the callable is let go once nothing runs it";
        EXPECT_TRUE(other.IsConnected());
    }
}

/// Runs an action when it is destroyed, as a listener's captures may.
struct OnDestroy {
    explicit OnDestroy(std::function<void()> action) : action(std::make_shared<std::function<void()>>(action)) {}
    // Declaring the move constructor rules out copying, and a moved-from object holds a null
    // pointer. The action therefore runs once, however often the callable is moved into place.
    OnDestroy(OnDestroy&&) noexcept = default;
    ~OnDestroy() {
        if (action && *action) (*action)();
    }
    std::shared_ptr<std::function<void()>> action;
};

// Letting go of a listener's callable runs its captures' destructors, which may connect and disconnect in turn.
TEST(Signal, ACallableThatChangesTheSignalAsItEndsLeavesTheOthersInOrder) {
    Signal<> signal;
    std::string heard;
    std::vector<Subscription> subscriptions;
    for (int i = 0; i < 6; ++i) {
        subscriptions.push_back(signal.Connect([&, i] { heard += char('a' + i); }));
    }
    // When this callable is destroyed, its guard disconnects 'b' and connects 'n', changing the
    // list while one of its listeners is being removed.
    subscriptions.push_back(signal.Connect([&, guard = OnDestroy([&] {
                                                   subscriptions[1].Disconnect();
                                                   subscriptions.push_back(signal.Connect([&] { heard += 'n'; }));
                                               })] { heard += 'g'; }));
    subscriptions[0].Disconnect();
    subscriptions[6].Disconnect();
    signal.Emit();
    EXPECT_EQ(heard, "cdefn");
    for (size_t i = 0; i < subscriptions.size(); ++i) {
        // Indexes 0 and 6 were disconnected directly and 1 by the guard. Index 7 is the listener
        // the guard added.
        EXPECT_EQ(subscriptions[i].IsConnected(), i >= 2 && i != 6) << i;
    }
}

// Each listener gets its own copy of an argument taken by value, even when one before it moves from it.
TEST(Signal, ListenersOfAnArgumentByValueEachGetTheirOwnCopy) {
    Signal<std::string, const std::string&> signal;
    std::vector<std::string> heard;
    // Taking the string as an rvalue and moving from it would leave an empty value for the next
    // listener if both were given the same object.
    const Subscription taker = signal.Connect(
        [&](std::string&& value, const std::string& same) { heard.push_back(std::move(value) + "/" + same); });
    // Passing a ready-made Callback covers a listener that is already wrapped when it is
    // connected.
    const Subscription wrapped = signal.Connect(Signal<std::string, const std::string&>::Callback(
        [&](std::string value, const std::string& same) { heard.push_back(value + "/" + same); }));
    const std::string shared = "kept";
    signal.Emit("long enough to live on the heap", shared);
    EXPECT_EQ(heard, (std::vector<std::string>{"long enough to live on the heap/kept",
                                               "long enough to live on the heap/kept"}));
}

// Connections and disconnections in any mix keep the listeners' order and each subscription's own state.
TEST(Signal, ManyConnectionsAndDisconnectionsKeepTheirOrder) {
    Signal<std::string&> signal;
    std::vector<Subscription> subscriptions;
    std::string expected;
    for (int round = 0; round < 200; ++round) {
        subscriptions.push_back(signal.Connect([round](std::string& out) { out += std::to_string(round) + ","; }));
        // Removes the listener added one round earlier, so rounds 1, 4, 7 and so on go while their
        // neighbours stay.
        if (round % 3 == 2) subscriptions[round - 1].Disconnect();
        // Delivers now and then between the changes; the text is dropped, since only the final
        // order is compared.
        if (round % 50 == 49) {
            std::string out;
            signal.Emit(out);
        }
    }
    for (int round = 0; round < 200; ++round) {
        // Round 199 leaves remainder 1 as well, but the round that would have disconnected it
        // never comes, so it stays connected.
        const bool connected = round % 3 != 1 || round == 199;
        EXPECT_EQ(subscriptions[round].IsConnected(), connected) << round;
        if (connected) expected += std::to_string(round) + ",";
    }
    std::string out;
    signal.Emit(out);
    EXPECT_EQ(out, expected);
}

TEST(Signal, TheListenersOfASignalThatGoesEndInTheOrderTheyConnected) {
    // What a callable holds may be an owner whose end others see, so they end first to last, as they connected.
    struct Ends {
        std::string* ended;
        char name;
        bool live = true;
        Ends(std::string* e, char n) : ended(e), name(n) {}
        // Moving hands over the live mark and copies never carry it, so one object per name
        // reports its end and temporaries stay silent.
        Ends(Ends&& other) noexcept : ended(other.ended), name(other.name), live(std::exchange(other.live, false)) {}
        Ends(const Ends& other) : ended(other.ended), name(other.name), live(false) {}
        ~Ends() {
            if (live) *ended += name;
        }
    };
    for (const bool disconnectAll : {false, true}) {
        std::string ended;
        auto signal = std::make_unique<Signal<>>();
        for (const char name : std::string("abc")) {
            // Detached, so that no subscription ends the listener first and the signal alone
            // decides the order.
            signal->Connect([ends = Ends(&ended, name)] {}).Detach();
        }
        if (disconnectAll) {
            signal->DisconnectAll();
        } else {
            signal.reset();
        }
        EXPECT_EQ(ended, "abc") << (disconnectAll ? "disconnected" : "destroyed");
    }
}

// A sleeping listener is passed over and keeps its place: woken during a delivery before its turn it is heard in that
// delivery, woken after its turn from the next one, and it stays asleep while the list grows, moves and closes up.
TEST(Signal, ASleepingListenerKeepsItsPlaceAndIsHeardAgainOnceAwake) {
    for (const int before : {1, 7, 8, 16}) {
        SCOPED_TRACE(before);
        Signal<> signal;
        std::string heard;
        Subscription sleeper;
        bool wakeEarly = false;
        bool wakeLate = false;
        const Subscription front = signal.Connect([&] {
            heard += 'f';
            if (wakeEarly) sleeper.SetAwake(true);
        });
        std::vector<Subscription> kept;
        for (int i = 0; i < before; ++i) {
            kept.push_back(signal.Connect([&, i] { heard += char('a' + i); }));
        }
        sleeper = signal.Connect([&] { heard += 'S'; });
        const Subscription back = signal.Connect([&] {
            heard += 'b';
            if (wakeLate) sleeper.SetAwake(true);
        });
        const std::string own = std::string("abcdefghijklmnop").substr(0, before);

        // With before = 1 the deliveries up to the next change of the list read "fab", "fab" and
        // "faSb": the late wake-up counts only from the delivery after it.
        sleeper.SetAwake(false);
        signal.Emit();
        EXPECT_EQ(heard, "f" + own + "b");

        heard.clear();
        wakeLate = true;
        signal.Emit();
        EXPECT_EQ(heard, "f" + own + "b") << "woken after its turn";
        heard.clear();
        wakeLate = false;
        signal.Emit();
        EXPECT_EQ(heard, "f" + own + "Sb");

        // Asleep while a listener before it leaves and many others join behind.
        sleeper.SetAwake(false);
        kept.front().Disconnect();
        for (int i = 0; i < 20; ++i) {
            // These listeners append nothing, so they make the list grow without changing the
            // expected text.
            kept.push_back(signal.Connect([] {}));
        }
        heard.clear();
        signal.Emit();
        EXPECT_EQ(heard, "f" + own.substr(1) + "b");

        heard.clear();
        wakeEarly = true;
        signal.Emit();
        EXPECT_EQ(heard, "f" + own.substr(1) + "Sb") << "woken before its turn";
    }
}

TEST(Signal, ASignalWhoseListenersAllSleepHasNoneToCall) {
    Signal<int> signal;
    int calls = 0;
    Subscription a = signal.Connect([&](int) { ++calls; });
    Subscription b = signal.Connect([&](int) { ++calls; });
    a.SetAwake(false);
    b.SetAwake(false);
    // Putting a sleeper to sleep again, like waking one twice below, must change nothing; a tally
    // that counted repeats would make HasListeners wrong.
    b.SetAwake(false);
    EXPECT_FALSE(signal.HasListeners());
    signal.Emit(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(a.IsConnected()) << "asleep, not gone";

    a.SetAwake(true);
    a.SetAwake(true);
    EXPECT_TRUE(signal.HasListeners());
    // b leaves while asleep, so its going must not be counted against a, which is still awake.
    // Waking b afterwards has no effect, or HasListeners would stay true once a has gone too.
    b.Disconnect();
    b.SetAwake(true);
    EXPECT_TRUE(signal.HasListeners());
    a.Disconnect();
    EXPECT_FALSE(signal.HasListeners()) << "a disconnected sleeper counts as neither";
    a.SetAwake(true);
    EXPECT_FALSE(signal.HasListeners());
    signal.Emit(2);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace qv
