/*
 * Stores managers as handles by name and passes each message first to its single command, then to
 * the views connected to its signal. Commands stay until removed or replaced, while a view's
 * connection lasts as long as its Subscription.
 */
#include "app/shell/framework/facade.h"

#include "engine/scene/scene.h"

namespace qv {

Node& Facade::AppGameManager() {
    if (!gameManager_) gameManager_ = Node::Create("GameManager", Scene::Persistent());
    return *gameManager_;
}

void Facade::AddManager(const std::string& name, Component& manager) {
    // A new name starts with an empty handle, and a destroyed manager's handle is empty again;
    // both are filled here.
    Handle<Component>& registered = managers_[name];
    if (!registered) registered = manager;
}

void Facade::RemoveManager(const std::string& name) {
    if (auto* component = GetManager<Component>(name)) component->Destroy();
    managers_.erase(name);
}

void Facade::RegisterMultiCommand(const Command& command, std::span<const std::string> messages) {
    for (const std::string& message : messages) RegisterCommand(message, command);
}

void Facade::RemoveMultiCommand(std::span<const std::string> messages) {
    for (const std::string& message : messages) RemoveCommand(message);
}

Subscription Facade::RegisterMessage(const std::string& message, Command onMessage) {
    return views_[message].Connect(std::move(onMessage));
}

void Facade::SendMessageCommand(const std::string& message, const std::any& body) {
    if (const auto found = commands_.find(message); found != commands_.end()) {
        // A copy, since the command may remove itself.
        const Command command = found->second;
        command(body);
    }
    // Looked up after the command has run, so a view that the command registers hears this very
    // message. A message without views adds no entry.
    if (const auto found = views_.find(message); found != views_.end()) found->second.Emit(body);
}

}  // namespace qv
