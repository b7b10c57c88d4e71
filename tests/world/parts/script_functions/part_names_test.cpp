/*
 * Runs short Lua scripts against parts on the server and compares what they print, with tabs
 * between the values of one print. One test goes through the spellings that shape and material
 * accept and the errors for those they refuse; the other asks a part for its neighbours and its
 * owner.
 */
#include <gmock/gmock.h>

#include "fixtures/avatar/avatar_test.h"

namespace qv {
namespace {

using PartNames = test::AvatarTest;

TEST_F(PartNames, ShapesAndMaterialsGoByTheirNamesValuesAndNumbers) {
    // Names match in any case, as 'sphere' reads back as Sphere. Numbers count the shapes from 0,
    // which makes 6 Triangle, and a refused value leaves the old one in place, as Pine shows.
    const std::pair<const char*, const char*> cases[] = {
        {"p.UseType = 'sphere' print(p.UseType, h.GetPropertyFromLua(p.QV___Guid, 60, 0))", "Sphere\t1"},
        {"p.UseType = 6 print(p.UseType)", "Triangle"},
        {"print(pcall(function() p.UseType = 99 end))",
         "Part.UseType has no value numbered 99; the names are Cube, Sphere, Capsule, Cylinder, Cone, Ladder, "
         "Triangle, CircularCone, Annulus"},
        {"print(pcall(function() p.UseType = 1.5 end))", "Part.UseType has no value numbered 1.5"},
        {"p.Material = 'Oak planks' print(p.Material)", "Oak planks"},
        {"p.Material = 5 print(p.Material)", "Oak planks"},
        {"p.Material = 'Pine' pcall(function() p.Material = 99 end) print(p.Material)", "Pine"},
        {"print(pcall(function() p.Material = 0 end))", "has no value numbered 0; the names are Plastic, Studded"},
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

// Unit cubes at x = 0 and 0.5 overlap between 0 and 0.5, while the one at 5 is out of reach, so
// exactly one neighbour is expected.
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
    // Half a second takes the script well past its wait of 0.1.
    test::StepSeconds(0.5);
    EXPECT_EQ(Output(), "1\ttrue\tnil");
}

}  // namespace
}  // namespace qv
