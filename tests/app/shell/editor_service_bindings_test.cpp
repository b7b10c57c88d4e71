/*
 * Calls the editor's material and model services from Lua in an Application state and compares the
 * answers with the C++ side. The fixture defines small Lua functions that wrap each service call,
 * and the tests call them by name with nodes and guids of parts made in the test world.
 */
#include <gmock/gmock.h>

#include "app/shell/bindings/bindings.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "engine/scene/node.h"
#include "fixtures/parts/parts_test.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"
#include "world/materials/material_service.h"
#include "world/parts/containers/model.h"

namespace qv {
namespace {

/// The editor's modules, which hold scene objects as engine objects, over a model with a core part.
class EditorServiceBindings : public test::PartsTest {
protected:
    EditorServiceBindings() {
        BindUiKit(binder);
        BindEditorServices(binder);
        // The selection is gathered from the variable arguments into a table, so a call with no
        // nodes passes an empty table; nil needs a function of its own. The two names of a
        // material are joined by a bar, so that one string carries both results.
        lua.Run(R"(
            function names(go)
                local typeName, comment = MaterialServiceCSharp.GetMaterialName(go)
                return typeName .. "|" .. comment
            end
            function selected(guid, ...)
                return ModelServiceCSharp.IsSlelectedCorePart({ ... }, guid)
            end
            function made() return MaterialServiceCSharp.New() ~= nil and MaterialServiceCSharp() ~= nil end
            function selectedWithout(guid) return ModelServiceCSharp.IsSlelectedCorePart(nil, guid) end
        )",
                "=test");
    }

    // Finds a global Lua function by name, calls it and converts its answer to Result.
    template <class Result, class... Args>
    Result Lua(std::string_view function, const Args&... args) {
        return lua::Ref::Global(lua, function).Call<Result>(args...);
    }

    // Declared before the binder, which is built from it: members are constructed in this order
    // and destroyed in the reverse one.
    lua::State lua{lua::StateType::Application};
    lua::Binder binder{lua};
};

TEST_F(EditorServiceBindings, APartsMaterialIsNamedAndAnythingElseHasEmptyNames) {
    QVPart& part = AddPart();
    part.Material.Material.Set("boli01");
    const auto [typeName, comment] = MaterialServiceCSharp::GetMaterialName(&part);
    // Both names must hold text, or the comparison below could not tell a named material from the
    // bare "|" of an object without one.
    ASSERT_FALSE(typeName.empty() || comment.empty());
    EXPECT_EQ(Lua<std::string>("names", part.GetGameObject()), typeName + "|" + comment);

    Node& plain = Node::Create("Plain");
    EXPECT_EQ(Lua<std::string>("names", &plain), "|");
    // The cast gives the null a type, so it is passed as a node that is missing.
    EXPECT_EQ(Lua<std::string>("names", static_cast<Node*>(nullptr)), "|");
    // The modules may also make an instance first, by either form.
    EXPECT_TRUE(Lua<bool>("made"));
}

TEST_F(EditorServiceBindings, ASelectionIsOfACorePartOnlyWhenAModelNamesIt) {
    auto& model = Spawn<QVModel>(Workspace());
    QVPart& core = AddPart({}, Vector3::One(), true, &model);
    QVPart& loose = AddPart();
    // The model refers to its core part by guid, and that is what the selection is checked
    // against.
    model.CorePart.Subject.Set(core.GetGuid());
    Node* modelNode = model.GetGameObject();
    Node* looseNode = loose.GetGameObject();
    ASSERT_TRUE(modelNode && looseNode);

    // The core part's own node is not in the selection: it is enough that the model naming it is,
    // and the loose part beside it does not matter.
    EXPECT_TRUE(Lua<bool>("selected", core.GetGuid(), looseNode, modelNode));
    EXPECT_FALSE(Lua<bool>("selected", loose.GetGuid(), looseNode, modelNode)) << "no model has that core part";
    EXPECT_FALSE(Lua<bool>("selected", core.GetGuid(), looseNode)) << "the model is not selected";
    EXPECT_FALSE(Lua<bool>("selected", core.GetGuid()));
    EXPECT_FALSE(Lua<bool>("selectedWithout", core.GetGuid()));
}

}  // namespace
}  // namespace qv
