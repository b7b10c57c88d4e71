/*
 * Gives the picture tests a common fixture: a stage to shoot, a captured console and helpers that
 * put boxes and lights into the scene. A test builds nodes through the helpers, calls the stage to
 * shoot, and reads colours from the result. Light and background start at black, so whatever shows
 * was added by the test.
 */
#pragma once

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/settings.h"
#include "engine/render/shapes.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "fixtures/render/stage.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv::render {

using test::Brightness;
using test::IsColor;

/// A black world without ambient light. Any OpenGL error fails the test.
class PictureTest : public test::EngineTest {
protected:
    PictureTest() {
        stage.Camera().backgroundColor = Color::Black();
        GetEnvironment().ambientIntensity = 0;
    }
    // Runs while the stage and the console still exist, so it sees everything printed up to the
    // end of the test body.
    ~PictureTest() override { EXPECT_EQ(console.Text(), ""); }

    static MaterialPtr Paint(Color color, std::string_view shader = kUnlitShader) {
        auto material = std::make_shared<Material>(shader);
        material->SetColor(kBaseColor, color);
        // No gloss, so that expected colours need not allow for highlights.
        material->SetFloat("_Glossiness", 0);
        return material;
    }

    /// Red and green in the top row, blue and white below.
    static TexturePtr Quarters() {
        Image image(2, 2, {255, 255, 255, 255});
        image.At(0, 0) = {255, 0, 0, 255};
        image.At(1, 0) = {0, 255, 0, 255};
        image.At(0, 1) = {0, 0, 255, 255};
        auto texture = std::make_shared<Texture>(std::move(image));
        texture->filter = TextureFilter::Nearest;
        return texture;
    }

    // The position is the centre, so a box of height 1 at y = -0.5 has its top at 0.
    MeshRenderer& AddBox(Vector3 position, Vector3 size, MaterialPtr material) {
        Node& node = Node::Create();
        node.SetPosition(position);
        node.SetLocalScale(size);
        return node.AddComponent<MeshRenderer>(cube, std::move(material));
    }

    static Light& AddLight(LightSettings settings, Vector3 position, Vector3 euler = {}) {
        Node& node = Node::Create();
        node.SetPositionAndRotation(position, Quaternion::Euler(euler));
        return node.AddComponent<Light>(std::move(settings));
    }

    // Declared before the stage, so that it also captures what is printed while the stage is set
    // up.
    test::ConsoleCapture console;
    test::Stage stage;
    MeshPtr cube = std::make_shared<Mesh>(MakeCube());
};

}  // namespace qv::render
