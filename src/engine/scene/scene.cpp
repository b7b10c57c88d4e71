/*
 * Keeps the open scenes in one shared record and finds, builds and unloads them. `Load` only notes
 * a name; `RunRequestedLoad` later unloads every open scene but the persistent one, creates the
 * new one, makes it active, runs its builder and then tells the listeners of `Loaded`. `Unload`
 * destroys a scene's roots, takes it off the open list and leaves its memory to the end of the
 * frame. The searches go through the open scenes in the order in which they were opened.
 */
#include "engine/scene/scene.h"

#include "engine/base/registrants.h"

#include <map>
#include <optional>

#include "engine/base/console.h"
#include "engine/scene/destruction.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

struct Scenes {
    std::vector<Scene*> open;
    Handle<Scene> active;
    Handle<Scene> persistent;
    std::map<std::string, Scene::Builder, std::less<>> builders;
    std::optional<std::string> requested;
    Signal<Scene&> loaded;
};

// Made on first use and never freed, so that static initialisers and destructors can reach it too.
Scenes& TheScenes() {
    static auto& scenes = *new Scenes;
    return scenes;
}

using Probe = std::function<Node*(Node&)>;

// Tries a node before its children, depth first. An inactive node is passed over with everything
// below it.
Node* SearchActive(const NodeList& nodes, const Probe& probe) {
    for (Node* node : nodes) {
        if (!node->IsActiveInHierarchy()) {
            continue;
        }
        if (Node* found = probe(*node)) {
            return found;
        }
        if (Node* found = SearchActive(node->Children(), probe)) {
            return found;
        }
    }
    return nullptr;
}

Node* SearchOpenScenes(const Probe& probe) {
    for (const Scene* scene : TheScenes().open) {
        if (Node* found = SearchActive(scene->Roots(), probe)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

Scene& Scene::Active() {
    Handle<Scene>& active = TheScenes().active;
    if (!active) {
        active = Create("");
    }
    return *active;
}

Scene& Scene::Persistent() {
    Handle<Scene>& persistent = TheScenes().persistent;
    if (!persistent) {
        persistent = Create("Persistent");
    }
    return *persistent;
}

Scene& Scene::Create(std::string name) {
    // The list's plain pointer owns the scene until `Unload` hands it to a `unique_ptr`.
    return *TheScenes().open.emplace_back(new Scene(std::move(name)));
}

Scene* Scene::Find(std::string_view name) {
    for (Scene* scene : TheScenes().open) {
        if (scene->name_ == name) {
            return scene;
        }
    }
    return nullptr;
}

void Scene::Register(std::string name, Builder builder, std::source_location where) {
    static Claims<std::string> claims("scene");
    // Claimed before the builder is stored, so a claim that throws leaves the earlier builder in
    // place.
    claims.Claim(name, Registrants::Site(where));
    TheScenes().builders[std::move(name)] = std::move(builder);
}

bool Scene::Load(std::string_view name) {
    if (!TheScenes().builders.contains(name)) {
        console::Error("There is no scene \"{}\" to load", name);
        return false;
    }
    TheScenes().requested = name;
    return true;
}

Signal<Scene&>& Scene::Loaded() {
    return TheScenes().loaded;
}

Node* Scene::FindNode(std::string_view path) {
    const bool fromRoot = path.starts_with('/');
    path.remove_prefix(fromRoot ? 1 : 0);
    const size_t slash = path.find('/');
    // For "/Canvas/Panel" the leading slash is gone by now and `slash` is 6: a root named "Canvas"
    // is sought, and "Panel" is then looked up from it. Where that lookup fails or gives an
    // inactive node, the search goes on to the next node named "Canvas".
    return SearchOpenScenes([&](Node& node) -> Node* {
        if (node.Name() != path.substr(0, slash) || (fromRoot && node.Parent())) {
            return nullptr;
        }
        Node* found = slash == std::string_view::npos ? &node : node.Find(path.substr(slash + 1));
        return found && found->IsActiveInHierarchy() ? found : nullptr;
    });
}

Node* Scene::FindNodeWithTag(std::string_view tag) {
    return SearchOpenScenes([tag](Node& node) { return node.Tag() == tag ? &node : nullptr; });
}

void Scene::MakeActive() {
    TheScenes().active = this;
}

void Scene::Unload() {
    // Destroying nodes may run code that unloads this scene again; that inner call ends here.
    if (std::exchange(unloaded_, true)) {
        return;
    }
    // A root that is already being destroyed, further up the stack, leaves the list by itself.
    for (bool destroyedAny = true; std::exchange(destroyedAny, false);) {
        // Goes through a copy, as destroying a root changes the list. Passes repeat until one
        // destroys nothing, which catches roots added meanwhile.
        for (Node* root : roots_.ToVector()) {
            if (!root->IsDestroyed() && &root->GetScene() == this) {
                root->DestroyImmediate();
                destroyedAny = true;
            }
        }
    }
    std::erase(TheScenes().open, this);
    ExpireHandles();
    FreeAtEndOfFrame(std::unique_ptr<Scene>(this));
}

void Scene::RunRequestedLoad() {
    Scenes& scenes = TheScenes();
    // Taken out before anything else runs, so a `Load` called by a dying node or by the builder
    // stays for the next run.
    const std::optional<std::string> name = std::exchange(scenes.requested, std::nullopt);
    if (!name) {
        return;
    }
    // A copy, because `Unload` erases from the open list.
    for (Scene* old : std::vector(scenes.open)) {
        if (scenes.persistent != old) {
            old->Unload();
        }
    }
    Scene& scene = Create(*name);
    scene.MakeActive();
    // Calls a copy of the builder, so that registering the name again meanwhile cannot end the one
    // that runs. If it throws, `Loaded` is still emitted.
    GuardedCall("a scene's builder", [&, build = scenes.builders.at(*name)] { build(scene); });
    scenes.loaded.EmitGuarded(scene);
}

void Scene::Reset() {
    Scenes& scenes = TheScenes();
    // Reads the list afresh each round, so a scene opened during an unload goes too.
    while (!scenes.open.empty()) {
        scenes.open.back()->Unload();
    }
    scenes.builders.clear();
    scenes.requested.reset();
}

}  // namespace qv
