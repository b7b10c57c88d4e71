/*
 * Checks which callbacks run for a sent event, in which world and in what order. Callbacks
 * registered through Listen append a mark to one shared string, so comparing it after some sends
 * shows both who was called and in what sequence. The entity tests register through AddEventRegist
 * instead, where sleeping, waking and moving in the tree decide whether a callback runs.
 */
#include "stand_ins.h"

namespace qv::test {
namespace {

using namespace QVEventService;

class EventServiceTest : public ObjectModelTest {
protected:
    // The lambda holds the fixture by pointer and the mark by value, so it may run long after
    // Listen has returned, but not after the fixture is gone.
    Registration Listen(int32_t owner, EventType type, char mark) {
        return RegisterCallBack(owner, type, [this, mark](QVEntity*, const std::any&) { heard += mark; });
    }

    std::string heard;
};

TEST_F(EventServiceTest, EditorAndEntityEventsExistOnlyInStudio) {
    const Registration listening[] = {Listen(SERVER_OWNER, EventTypeEditorUpdate, 'e'),
                                      Listen(SERVER_OWNER, EventTypeUpdate, 'u')};
    // Both listeners are registered before the application type changes, so the type has to be
    // judged at each send. As Client only the plain update is heard; as Studio the editor update,
    // the update and the one sent out for the workspace make "euu".
    for (const auto& [type, expected] : {std::pair(ApplicationType::Client, "u"), {ApplicationType::Studio, "euu"}}) {
        RunAs(type);
        heard.clear();
        SendIn(SERVER_OWNER, EventTypeEditorUpdate);
        SendIn(SERVER_OWNER, EventTypeUpdate);
        SendOut(EventTypeUpdate, Workspace());
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(EventServiceTest, BothWorldsMeansTheClientFirst) {
    const Registration listening[] = {Listen(SERVER_OWNER, EventTypeUpdate, 's'),
                                      Listen(NONE_OWNER, EventTypeUpdate, 'b'),
                                      Listen(CLIENT_OWNER, EventTypeUpdate, 'c')};
    SendIn(NONE_OWNER, EventTypeUpdate);
    // The client pass runs b and c, then the server pass runs s and b. Within a pass the order is
    // that of registration, and a NONE_OWNER listener takes part in both.
    EXPECT_EQ(heard, "bcsb");
}

TEST_F(EventServiceTest, EachTypeReachesOnlyItsOwnListenersInItsOwnWorld) {
    RunAs(ApplicationType::Studio);
    // Both ends of both ranges, and the types that every frame sends.
    const EventType types[] = {EventTypeGoTreeChangeEvent, EventTypeSaveScriptToAssetForTE,
                               EventTypeAddPlayer,         EventTypeUpdate,
                               EventTypeFixedUpdate,       EventTypeLateUpdate,
                               EventTypeFinalUpdate,       EventTypeOtherPlayerSeatDown};
    std::vector<Registration> listening;
    for (size_t i = 0; i < std::size(types); ++i) {
        // Lower case marks the server and upper case the client, so EventTypeUpdate at index 3
        // must yield exactly "dD".
        listening.push_back(Listen(SERVER_OWNER, types[i], static_cast<char>('a' + i)));
        listening.push_back(Listen(CLIENT_OWNER, types[i], static_cast<char>('A' + i)));
    }
    for (size_t i = 0; i < std::size(types); ++i) {
        heard.clear();
        SendIn(SERVER_OWNER, types[i]);
        SendIn(CLIENT_OWNER, types[i]);
        const std::string expected = {static_cast<char>('a' + i), static_cast<char>('A' + i)};
        EXPECT_EQ(heard, expected) << types[i];
    }
    // A number between or beyond the ranges is no event, not another type's.
    for (const int32_t number : {-1, kEditorEventEnd, int32_t{EventTypeAddPlayer} - 1, kGameEventEnd}) {
        EXPECT_THROW(SendIn(SERVER_OWNER, EventType(number)), std::out_of_range) << number;
    }
}

TEST_F(EventServiceTest, ACallbackMayChangeTheListThatIsRunning) {
    Registration first, second, added;
    first = RegisterCallBack(SERVER_OWNER, EventTypeUpdate, [&](QVEntity*, const std::any&) {
        // The lambda goes on using its captures after this, so a removed callback has to stay
        // alive until it returns. The second listener is removed before its turn and stays silent,
        // while the added one still runs at the end of the same send.
        RemoveCallBack(first);
        RemoveCallBack(second);
        added = Listen(SERVER_OWNER, EventTypeUpdate, '4');
    });
    second = Listen(SERVER_OWNER, EventTypeUpdate, '2');
    const Registration third = Listen(SERVER_OWNER, EventTypeUpdate, '3');
    SendIn(SERVER_OWNER, EventTypeUpdate);
    EXPECT_EQ(heard, "34");
}

TEST_F(EventServiceTest, AnEntityListensOncePerTypeUntilItSleeps) {
    Part& part = Spawn<Part>(Workspace());
    part.AddEventRegist(EventTypeUpdate, [&] { heard += '1'; });
    part.AddEventRegist(EventTypeUpdate, [&] { heard += '2'; });
    SendIn(NONE_OWNER, EventTypeUpdate);
    part.SetParent(&Root(FrameWorkType::ServerStorage));
    SendIn(NONE_OWNER, EventTypeUpdate);
    EXPECT_EQ(heard, "1");
}

// A callback is kept as it was given, state and all, whichever form it takes; one that sleeps keeps its turn.
TEST_F(EventServiceTest, AnEntitysCallbackKeepsItsStateAndItsTurnWhileItSleeps) {
    Part& first = Spawn<Part>(Workspace());
    Part& second = Spawn<Part>(Workspace());
    first.AddEventRegist(EventTypeUpdate, [&, calls = 0]() mutable { heard += static_cast<char>('0' + ++calls); });
    second.AddEventRegist(EventTypeUpdate, QVEntityEvent([&](QVEntity*, const std::any&) { heard += 's'; }));
    second.AddEventRegist(EventTypeUpdate, [&] { heard += 'x'; });
    const Registration last = Listen(SERVER_OWNER, EventTypeUpdate, 'z');
    SendIn(SERVER_OWNER, EventTypeUpdate);
    first.SetEventAwake(EventTypeUpdate, false);
    SendIn(SERVER_OWNER, EventTypeUpdate);
    // This part has no callback for the late update; the call must neither fail nor wake the one
    // for the update.
    first.SetEventAwake(EventTypeLateUpdate, true);
    first.SetEventAwake(EventTypeUpdate, true);
    SendIn(SERVER_OWNER, EventTypeUpdate);
    // The three sends give "1sz", "sz" and "2sz": the counter survives the sleep, and x is dropped
    // because its part already listened.
    EXPECT_EQ(heard, "1szsz2sz");
}

TEST_F(EventServiceTest, AStudioOnlyChangeIsToldToTheEditorAndMarksNothing) {
    Part& part = Spawn<Part>(Workspace(), "P");
    part.Info.ClearPropertyTag();
    std::vector<std::pair<int32_t, int32_t>> told;
    const Registration listening =
        RegisterCallBack(SERVER_OWNER, EventTypePropertyValueChanged, [&](QVEntity* sender, const std::any& data) {
            const auto& params = std::any_cast<const PropertyParams&>(data);
            if (sender == &part) told.emplace_back(params.ComponentIndex, params.key);
        });
    log.Take();
    // All three types make the same change, yet only the Studio pass may add an entry.
    for (const ApplicationType type : {ApplicationType::Server, ApplicationType::Client, ApplicationType::Studio}) {
        RunAs(type);
        part.Info.ReplaceStudioProperty(2);
    }
    EXPECT_THAT(told, ElementsAre(std::pair(InfoComponentIndex, 2)));
    EXPECT_EQ(part.Info.Tag(), 0);
    EXPECT_THAT(log.Take(), IsEmpty());
}

}  // namespace
}  // namespace qv::test
