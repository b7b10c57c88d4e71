/*
 * Gives managers and views access to the facade, to their fellow managers and to its messages. The
 * manager getters go through Cached, which asks the facade only while its handle is empty. Message
 * subscriptions are stored in the view itself, so they end with it.
 */
#include "app/shell/framework/base.h"

#include "app/shell/app_facade.h"
#include "app/shell/framework/quality_manager.h"
#include "app/shell/framework/sound_manager.h"
#include "app/shell/framework/thread_manager.h"
#include "app/shell/framework/timer_manager.h"
#include "net/web/network_manager.h"

namespace qv {

AppFacade& Base::facade() {
    // Not kept: the facade is made again after the frame loop resets.
    return AppFacade::Instance();
}

template <class T>
T* Base::Cached(Handle<T>& cache, const char* name) {
    // A failed lookup leaves the handle empty, so the next call asks again.
    if (!cache) cache = facade().GetManager<T>(name);
    return cache.Get();
}

qv::QualityManager* Base::QualityManager() {
    return Cached(m_QualityMgr, "QualityManager");
}

// What is registered is a component that holds the manager, so the cast reaches the holder first.
// Another type or a missing component gives null.
qv::LuaManager* Base::LuaManager() {
    auto* holder = dynamic_cast<LuaManagerHolder*>(Cached(m_LuaMgr, "LuaManager"));
    return holder ? &holder->manager : nullptr;
}

qv::ResourceManager* Base::ResManager() {
    auto* holder = dynamic_cast<ResourceManagerHolder*>(Cached(m_ResMgr, "ResourceManager"));
    return holder ? &holder->manager : nullptr;
}

qv::NetworkManager* Base::NetManager() {
    return Cached(m_NetMgr, "NetworkManager");
}

qv::SoundManager* Base::SoundManager() {
    return Cached(m_SoundMgr, "SoundManager");
}

qv::TimerManager* Base::TimerManager() {
    // The key differs from the method's name and has to match the one given to AddManager.
    return Cached(m_TimerMgr, "TimeManager");
}

qv::ThreadManager* Base::ThreadManager() {
    return Cached(m_ThreadMgr, "ThreadManager");
}

qv::ObjectPoolManager* Base::ObjPoolManager() {
    return Cached(m_ObjectPoolMgr, "ObjectPoolManager");
}

void Base::RegisterMessage(View& view, std::span<const std::string> names) {
    for (const std::string& name : names) {
        // The name is copied into the handler because the span may not outlive this call.
        // Registering a name again replaces its subscription, so the view still hears each message
        // once.
        view.messages_[name] =
            facade().RegisterMessage(name, [&view, name](const std::any& body) { view.OnMessage(name, body); });
    }
}

void Base::RemoveMessage(View& view, std::span<const std::string> names) {
    for (const std::string& name : names) view.messages_.erase(name);
}

void View::OnMessage(const std::string&, const std::any&) {}

}  // namespace qv
