#include "engine/scene/signal.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Signal, SurvivesChangesDuringItsDelivery) {
    Signal<char> signal;
    std::string heard;
    Subscription once, victim, late;
    once = signal.Connect([&](char c) {
        once.Disconnect();
        victim.Disconnect();
        late = signal.Connect([&](char d) { heard += {'L', d}; });
        heard += {'O', c};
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
        const Subscription brief = signal->Connect([calls] { ++*calls; });
    }
    EXPECT_EQ(calls.use_count(), 1);
    EXPECT_FALSE(signal->HasListeners());

    signal->Connect([&] { signal.reset(); }).Detach();
    const Subscription after = signal->Connect([calls] { ++*calls; });
    signal->Emit();
    EXPECT_EQ(*calls, 0);
    EXPECT_FALSE(after.IsConnected());
}

}  // namespace
}  // namespace qv
