/*
 * Fixture for store tests: it points the asset address at a local backend, offers helpers that
 * request assets, and steps the world until answers arrive. Requests made through AskText collect
 * in one shared list, which tests compare in order of arrival.
 */
#pragma once

#include <gmock/gmock.h>

#include "backend/backend.h"
#include "core/runtime/app_const.h"
#include "engine/render/texture.h"
#include "fixtures/world/world_test.h"
#include "resources/store/game_resource_manager.h"

namespace qv::test {

/// Two empty worlds, an empty disk cache and a content server.
class StoreTest : public WorldTest {
protected:
    StoreTest() {
        AppConst().QVAssetUrlCN = backend.Url();
        // Gets can count requests only if the server keeps them.
        backend.server.KeepRequests();
    }
    // The settings are global, so they are reset here to keep the backend's address out of later
    // tests.
    ~StoreTest() override { AppConst() = {}; }

    static GameResourceManager& Store() { return GameResourceManager::Instance(); }

    /// Adds "<label>=<text>" to `answers` whenever the request is answered.
    void AskText(const std::string& id, const std::string& label = "", AssetRequest request = {}) {
        Store().LoadQVAsset<std::string>(
            id,
            [this, label](const AssetPtr<std::string>& text) {
                answers.push_back(label + "=" + (text ? *text : "null"));
            },
            request);
    }

    /// The first answer.
    template <class T>
    static AssetPtr<T> Load(const std::string& id) {
        // Shared with the callback so that an answer after a failed wait still has somewhere to
        // go. The optional tells "not answered yet" from "answered with null".
        const auto answer = std::make_shared<std::optional<AssetPtr<T>>>();
        Store().LoadQVAsset<T>(id, [answer](AssetPtr<T> asset) { *answer = asset; });
        EXPECT_TRUE(StepUntil([&] { return answer->has_value(); })) << id;
        return answer->value_or(nullptr);
    }

    // The count is the total since the test began, because the list is not emptied between waits.
    void AwaitAnswers(size_t count) {
        EXPECT_TRUE(StepUntil([&] { return answers.size() >= count; }));
    }
    size_t Gets(const std::string& name) const { return backend.server.Received("resource/" + name).size(); }

    backend::Backend backend;
    std::vector<std::string> answers;
};

}  // namespace qv::test
