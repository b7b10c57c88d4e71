#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/modules/modules.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "engine/scene/destruction.h"
#include "measure.h"
#include "scripting/api/script_api.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/lua/value_types.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"

namespace qv::bench {
namespace {

constexpr int kCalls = 200000;
constexpr int kRounds = 5;

template <class T>
T& Add(const QVEntity* parent) {
    T& entity = MakeEntity<T>();
    entity.EnterWorld();
    entity.SetParent(parent);
    return entity;
}

/// The best of a few rounds of a loop that Lua runs `kCalls` times, in seconds per pass.
double Measure(lua::State& state, const std::string& body, int32_t guid) {
    const std::string code = fmt::format(R"(
        local h, empty, guid, object = ScriptApiHelper, Empty, {0}, __host.FindObject({0})
        local v = Vector3(1, 2.5, -3)
        for i = 1, {1} do {2} end)",
                                         guid, kCalls, body);
    double best = kInfinity;
    for (int round = 0; round < kRounds; ++round) {
        best = std::min(best, SecondsOf([&] { state.Run(code, "bench"); }) / kCalls);
    }
    return best;
}

/// The same write and read made in C++, in seconds per pair: what a script's pair costs beyond the calls themselves.
double MeasureNative(QVPart& part) {
    double best = kInfinity;
    for (int round = 0; round < kRounds; ++round) {
        best = std::min(best, SecondsOf([&] {
                                  for (int i = 0; i < kCalls; ++i) {
                                      part.Transform.SetWorldPosition(Vector3{1, 2.5f, -3});
                                      volatile float read = part.Transform.WorldPosition().x;
                                      (void)read;
                                  }
                              }) / kCalls);
    }
    return best;
}

/// Times each pair and prints its figures.
void Report(lua::State& state, QVPart& part, const std::string& helperPair, const std::string& objectPair) {
    const int32_t guid = part.GetGuid();
    const double empty = Measure(state, "empty() empty()", guid);
    const double helper = Measure(state, helperPair, guid);
    const double object = Measure(state, objectPair, guid);
    if (part.Transform.WorldPosition() != Vector3{1, 2.5f, -3}) throw std::runtime_error("The part did not move");
    const double native = MeasureNative(part);

    PrintFigure("empty_pair_ns", empty * 1e9);
    PrintFigure("helper_position_pair_ns", helper * 1e9);
    PrintFigure("helper_position_pair_to_empty_pair", helper / empty);
    PrintFigure("object_position_pair_ns", object * 1e9);
    PrintFigure("object_position_pair_to_empty_pair", object / empty);
    PrintFigure("native_position_pair_ns", native * 1e9);
}

/// With a pair's name ("empty", "helper", "object" or "native") only that one runs, `rounds` times over, for a
/// profiler; with no rounds at all it measures what setting up costs.
void Run(std::string_view only, int rounds) {
    QVAppService::sharedInstance().AppType = ApplicationType::Server;
    RegisterPartClasses();
    const QVEntity& workspace = Add<QVWorkSpace>(nullptr);
    QVPart& part = Add<QVPart>(&workspace);
    part.PhysicsProperty.Anchored.Set(true);

    lua::State state(lua::StateType::Server);
    lua::Binder binder(state);
    lua::BindValueTypes(binder);
    ScriptApi api(binder);
    BindAllScripts(api);
    binder.Table("", lua::Audience::All).Function("Empty", [] {});

    const std::string helperPair = "h.SetWorldPositon(guid, v, 1) local p = h.GetWorldPositon(guid, 1)";
    const std::string objectPair = "object.WorldPosition = v local p = object.WorldPosition";
    if (only.empty()) {
        Report(state, part, helperPair, objectPair);
    } else {
        const std::string body = only == "empty" ? "empty() empty()" : only == "helper" ? helperPair : objectPair;
        for (int round = 0; round < rounds; ++round) {
            only == "native" ? (void)MeasureNative(part) : (void)Measure(state, body, part.GetGuid());
        }
    }
    QVEntityManager::ClearAllQVEntity();
    FinishDestruction();
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char** argv) {
    qv::bench::Run(argc > 1 ? argv[1] : "", argc > 2 ? std::atoi(argv[2]) : 10);
}
