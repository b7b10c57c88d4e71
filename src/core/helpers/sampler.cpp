#include "core/helpers/sampler.h"

#include <map>

namespace qv::QVSampler {
namespace {

class FlowRelay {
public:
    void Register(FlowListener listener) {
        if (listener) {
            subscription_ = reported_.Connect(std::move(listener));
        }
    }
    void Unregister() { subscription_.Disconnect(); }
    void Report(int32_t upload, int32_t download) const { reported_.Emit(upload, download); }

private:
    Signal<int32_t, int32_t> reported_;
    Subscription subscription_;
};

struct State {
    FlowRelay client, server;
    Signal<> opened;
    std::map<std::string, Recorder, std::less<>> recorders;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

void RegisterClientFlowEvent(FlowListener listener) {
    TheState().client.Register(std::move(listener));
}

void RegisterServerFlowEvent(FlowListener listener) {
    TheState().server.Register(std::move(listener));
}

void UnRegisterClientFlowEvent() {
    TheState().client.Unregister();
}

void UnRegisterServerFlowEvent() {
    TheState().server.Unregister();
}

void SetClientSamplerData(int32_t upload, int32_t download) {
    TheState().client.Report(upload, download);
}

void SetServerSamplerData(int32_t upload, int32_t download) {
    TheState().server.Report(upload, download);
}

Recorder& GetSampler(std::string_view name) {
    auto& recorders = TheState().recorders;
    const auto found = recorders.find(name);
    return found != recorders.end() ? found->second : recorders[std::string(name)];
}

Subscription RegisterSamplerEvent(std::function<void()> onOpen) {
    return onOpen ? TheState().opened.Connect(std::move(onOpen)) : Subscription{};
}

void OpenSampler() {
    for (const std::string_view name :
         {kCustomSampler, kFrameLoopSampler, kEditorStatsSampler, kLuaLateUpdateSampler}) {
        GetSampler(name).enabled = true;
    }
    TheState().opened.Emit();
}

void CloseSampler() {
    GetSampler(kCustomSampler) = {};
}

bool Validity() {
    return GetSampler(kCustomSampler).enabled;
}

int64_t GetReadleyRunTime() {
    const auto elapsed = [](std::string_view name) { return GetSampler(name).elapsedNanoseconds; };
    return Validity() ? elapsed(kFrameLoopSampler) + elapsed(kEditorStatsSampler) - elapsed(kCustomSampler) : -1;
}

}  // namespace qv::QVSampler
