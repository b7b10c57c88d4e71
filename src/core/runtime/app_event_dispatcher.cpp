#include "core/runtime/app_event_dispatcher.h"

namespace qv {

AppEventDispatcher& AppEventDispatcher::instance() {
    static AppEventDispatcher dispatcher;
    return dispatcher;
}

Subscription AppEventDispatcher::Add(AppEventID id, EventAction action) {
    return action ? listeners_[id].Connect(std::move(action)) : Subscription{};
}

void AppEventDispatcher::DispatchNow(AppEventID id, std::any data) const {
    if (const auto found = listeners_.find(id); found != listeners_.end()) {
        found->second.Emit({id, std::move(data)});
    }
}

}  // namespace qv
