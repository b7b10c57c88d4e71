#pragma once

#include <any>
#include <map>
#include <span>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"

namespace qv {

class AppFacade;
class LuaManager;
class NetworkManager;
class ObjectPoolManager;
class QualityManager;
class ResourceManager;
class SoundManager;
class ThreadManager;
class TimerManager;
class View;

/// The base of the application's managers and views: the facade, and the fellow managers by the names under which
/// start-up registered them.
///
/// Each manager is looked up on first use and kept; one that has been destroyed is looked up again, and null is the
/// answer while there is none.
class Base : public Behaviour {
public:
    AppFacade& facade();

    qv::QualityManager* QualityManager();
    qv::LuaManager* LuaManager();
    qv::ResourceManager* ResManager();
    qv::NetworkManager* NetManager();
    qv::SoundManager* SoundManager();
    qv::TimerManager* TimerManager();
    qv::ThreadManager* ThreadManager();
    qv::ObjectPoolManager* ObjPoolManager();

    /// Lets `view` hear of each of the messages. An empty list does nothing.
    void RegisterMessage(View& view, std::span<const std::string> names);
    /// Ends what `RegisterMessage` began for those names.
    void RemoveMessage(View& view, std::span<const std::string> names);

private:
    template <class T>
    T* Cached(Handle<T>& cache, const char* name);

    Handle<qv::QualityManager> m_QualityMgr;
    Handle<Component> m_LuaMgr;
    Handle<Component> m_ResMgr;
    Handle<qv::NetworkManager> m_NetMgr;
    Handle<qv::SoundManager> m_SoundMgr;
    Handle<qv::TimerManager> m_TimerMgr;
    Handle<qv::ThreadManager> m_ThreadMgr;
    Handle<qv::ObjectPoolManager> m_ObjectPoolMgr;
};

/// A view hears of the facade's messages that it registered for.
class View : public Base {
public:
    /// Called for each message that the view registered for; the base does nothing.
    virtual void OnMessage(const std::string& name, const std::any& body);

private:
    friend class Base;

    std::map<std::string, Subscription> messages_;
};

/// The base of the facade's managers.
class Manager : public Base {};

}  // namespace qv
