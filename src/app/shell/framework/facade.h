#pragma once

#include <any>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/signal.h"

namespace qv {

/// Keeps managers by name, and turns a named message into a command and a notice to the views that want it.
class Facade {
public:
    using Command = std::function<void(const std::any& body)>;

    virtual ~Facade() = default;

    /// The facade's own set-up, which whoever makes a facade runs once it is made.
    virtual void InitFramework() {}

    /// The node that carries the managers. It outlives every scene load.
    Node& AppGameManager();

    /// Null for an unknown name, another type or a manager that is gone.
    template <class T>
    T* GetManager(const std::string& name) const {
        const auto found = managers_.find(name);
        return found == managers_.end() ? nullptr : dynamic_cast<T*>(found->second.Get());
    }

    /// The manager of that name, which is added to the managers' node if there is none.
    template <class T>
    T& AddManager(const std::string& name) {
        if (T* existing = GetManager<T>(name)) return *existing;
        T& manager = AppGameManager().AddComponent<T>();
        AddManager(name, manager);
        return manager;
    }

    /// A name that is taken keeps its manager, unless that manager is gone.
    void AddManager(const std::string& name, Component& manager);
    /// Destroys the manager too.
    void RemoveManager(const std::string& name);

    void RegisterCommand(const std::string& message, Command command) { commands_[message] = std::move(command); }
    void RemoveCommand(const std::string& message) { commands_.erase(message); }
    bool HasCommand(const std::string& message) const { return commands_.contains(message); }

    /// The same command for each of the messages.
    void RegisterMultiCommand(const Command& command, std::span<const std::string> messages);
    void RemoveMultiCommand(std::span<const std::string> messages);

    /// Lets a view hear of a message while the subscription lives.
    Subscription RegisterMessage(const std::string& message, Command onMessage);

    /// Runs the message's command, if it has one, and then tells its views.
    void SendMessageCommand(const std::string& message, const std::any& body = {});

private:
    Handle<Node> gameManager_;
    std::map<std::string, Handle<Component>> managers_;
    std::map<std::string, Command> commands_;
    std::map<std::string, Signal<const std::any&>> views_;
};

}  // namespace qv
