/*
 * Checks the frame timers and the keyed priority queue. The timer handlers append a letter to a
 * shared text, and Frame moves the engine's time on, ticks the heap and returns what was appended.
 * The queue tests cover its order, removal, search and the signal for a changed head.
 */
#include <gmock/gmock.h>

#include "scripting/host/timers/frame_timer_heap.h"
#include "scripting/host/timers/keyed_priority_queue.h"
#include "support/engine_test.h"

namespace qv {
namespace {

class FrameTimers : public test::EngineTest {
protected:
    // Handlers capture the fixture, so none may stay in the static heap after it is gone.
    ~FrameTimers() override { FrameTimerHeap::Reset(); }

    /// What fires in a frame of that many milliseconds.
    std::string Frame(double milliseconds) {
        test::StepFrames(1, milliseconds / 1000);
        FrameTimerHeap::Tick();
        // If a handler throws, Tick does not return and this line is skipped, so letters already
        // gathered show up in the next Frame.
        return std::exchange(fired, {});
    }
    uint32_t Add(uint32_t start, int32_t interval, char name) {
        return FrameTimerHeap::AddTimer(start, interval, [this, name] { fired += name; });
    }

    std::string fired;
};

TEST_F(FrameTimers, DropFractionsAndKeepTheirPhase) {
    // A frame of 16.7 ms counts as 16. Two make 32, which reaches the start but does not pass it;
    // the third adds 1 and the timer fires at 33.
    Add(32, 0, 'a');
    EXPECT_EQ(Frame(16.7) + Frame(16.7), "");
    EXPECT_EQ(Frame(1.5), "a");

    Add(0, 10, 'r');
    // 35 ms pass the times 0, 10, 20 and 30. The next frame ends at 70 and passes 40, 50 and 60,
    // but not 70 itself.
    EXPECT_EQ(Frame(35.5), "rrrr");
    EXPECT_EQ(Frame(35.5), "rrr");
}

TEST_F(FrameTimers, HandlersMayAddDeleteAndThrow) {
    const uint32_t victim = Add(2, 0, 'v');
    Add(3, 0, 'l');
    // self is captured by reference and gets its value when AddTimer returns, which is before the
    // handler can run in a Frame.
    const uint32_t self = FrameTimerHeap::AddTimer(0, 1, [&] {
        FrameTimerHeap::DelTimer(self);
        FrameTimerHeap::DelTimer(victim);
        Add(0, 0, 'n');
        throw std::runtime_error("failed");
    });
    EXPECT_THROW(Frame(10.5), std::runtime_error);
    // The throw cut the last tick short, so 'l' is still due and fires though no whole millisecond
    // has passed; 'n' has to wait for time to move on.
    EXPECT_EQ(Frame(0.5), "l");
    EXPECT_EQ(Frame(10.5), "n");
}

TEST_F(FrameTimers, KeepTheValuesOfTheirHandlers) {
    std::string got;
    FrameTimerHeap::AddTimer(
        0, 5, [&](char letter, int count) { got += std::string(count, letter); }, 'x', 2);
    FrameTimerHeap::AddTimer(
        0, 0, [&](const std::string& a, const std::string& b, int c) { got += a + b + std::to_string(c); },
        std::string("p"), std::string("q"), 7);
    Frame(6.5);
    // Within 6 ms the repeating timer fires at 0 and 5, with two letters each time. Both timers
    // are due at 0, and the one added later goes first.
    EXPECT_EQ(got, "pq7xxxx");
}

TEST(KeyedPriorityQueue, OrdersTiesAndSurvivesRemovalFromTheMiddle) {
    KeyedPriorityQueue<char, int, int> queue;
    const auto drain = [&] {
        std::string keys;
        while (const auto head = queue.Dequeue()) keys += head->Key;
        return keys;
    };
    for (const char key : {'A', 'B', 'C'}) queue.Enqueue(key, 0, 1);
    // Equal priorities do not come out in the order they went in.
    EXPECT_EQ(drain(), "CAB");

    // In a binary heap these lie as 1 6 2 7 8 4 3. If the last, 3, fills the place of 7 it lands
    // under 6, so removal must be able to move an entry up as well as down.
    for (const char key : std::string("1627843")) queue.Enqueue(key, 0, key);
    EXPECT_TRUE(queue.Remove('7'));
    EXPECT_FALSE(queue.Remove('7'));
    EXPECT_EQ(drain(), "123468");
}

TEST(KeyedPriorityQueue, TellsOfItsHeadAndFindsAmongWhatIsDue) {
    KeyedPriorityQueue<char, int, int> queue;  // 0 is the empty value.
    std::string heads;
    const Subscription listening = queue.FirstElementChanged.Connect([&](const auto& sender, const auto& change) {
        EXPECT_EQ(&sender, &queue);
        heads += fmt::format("{}>{} ", change.OldFirstElement, change.NewFirstElement);
    });
    queue.Enqueue('a', 1, 5);
    queue.Enqueue('b', 2, 7);
    queue.Enqueue('c', 3, 3);
    // The signal carries values, not priorities. 'b' with priority 7 did not become the head, so
    // it caused no call.
    EXPECT_EQ(heads, "0>1 1>3 ");
    EXPECT_THAT(queue.Keys(), testing::ElementsAre('c', 'b', 'a'));

    const auto find = [&](int priority, int wanted) {
        const int* found = queue.FindByPriority(priority, [&](int value) { return wanted == 0 || value == wanted; });
        return found ? *found : 0;
    };
    // Entries count as due up to and including the given priority: 5 takes in 'c' and 'a' but not
    // 'b' at 7, and 2 takes in none.
    EXPECT_EQ(find(5, 0), 3);
    EXPECT_EQ(find(5, 1), 1) << "passes over the later subtree";
    EXPECT_EQ(find(5, 2), 0);
    EXPECT_EQ(find(2, 0), 0);

    heads.clear();
    queue.Remove('b');
    queue.Remove('x');
    queue.Remove('c');
    // Removing an entry behind the head, or a key that is not there, is silent.
    EXPECT_EQ(heads, "3>1 ");
    queue.Enqueue('d', 4, 9);
    heads.clear();
    queue.Dequeue();
    queue.Dequeue();
    queue.Dequeue();
    // Taking 'a' out reports 0 as the old head, not its value 1. Taking the last entry, and then
    // dequeuing from the empty queue, reports nothing.
    EXPECT_EQ(heads, "0>4 ");
}

}  // namespace
}  // namespace qv
