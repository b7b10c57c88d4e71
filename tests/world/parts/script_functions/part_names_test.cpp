#include <gmock/gmock.h>

#include "fixtures/avatar/avatar_test.h"

namespace qv {
namespace {

using PartNames = test::AvatarTest;

TEST_F(PartNames, ShapesAndMaterialsGoByTheirNamesAsWellAsTheirValues) {
    const std::pair<const char*, const char*> cases[] = {
        {"p.UseType = 'sphere' print(p.UseType, h.GetPropertyFromLua(p.QV___Guid, 60, 0))", "Sphere\t1"},
        {"p.UseType = 6 print(p.UseType)", "Triangle"},
        {"p.UseType = 99 print(p.UseType)", "99"},
        {"p.Material = 'Oak planks' print(p.Material)", "Oak planks"},
        {"p.Material = 'mucai02' print(p.Material)", "Walnut planks"},
        {"print(pcall(function() p.UseType = 'Blob' end))",
         "Part.UseType has no value named \"Blob\"; the names are Cube, Sphere, Capsule, Cylinder, Cone, Ladder, "
         "Triangle, CircularCone, Annulus"},
        {"print(pcall(function() p.Material = 'Cheese' end))", "the names are Plastic, Studded plastic, Brushed steel"},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_THAT(
            RunOnServer(std::string("local h, p = ScriptApiHelper, World.Create('Part', World.WorkSpace) ") + code),
            testing::HasSubstr(expected))
            << code;
    }
}

TEST_F(PartNames, WhatTouchesAPartAndWhoSimulatesItAreObjects) {
    AddScript(Workspace(), R"(
        local function part(x)
            local p = World.Create("Part", World.WorkSpace)
            p.Anchored, p.Size, p.Position = true, Vector3(1, 1, 1), Vector3(x, 0, 0)
            return p
        end
        local a, b = part(0), part(0.5)
        part(5)
        wait(0.1)
        local touching = a:GetTouchingParts()
        print(#touching, touching[1] == b, a:GetNetworkOwner())
    )");
    test::StepSeconds(0.5);
    EXPECT_EQ(Output(), "1\ttrue\tnil");
}

}  // namespace
}  // namespace qv
