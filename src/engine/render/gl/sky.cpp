/*
 * Draws a six-sided sky material, both behind the scene and into a small cubemap from which
 * reflections and ambient light are taken. Update comes first: it compares the material's version
 * with the one last drawn, and redraws the cubemap and the light when they differ. Draw and
 * DrawReflection share DrawFaces, which needs a material, so callers check for one beforehand.
 * Drawing the cubemap redirects rendering, so Update belongs before the scene's buffers are bound.
 */
#include "engine/render/gl/sky.h"

#include <epoxy/gl.h>

#include "engine/render/material.h"
#include "engine/render/shapes.h"
#include "engine/render/texture.h"

namespace qv::render::gl {
namespace {

constexpr Vector2Int kReflectionSize{128, 128};
constexpr float kSunRadius = 0.02f;        // Radians.
constexpr float kMissingFaceGray = 0.21f;  // Middle grey, in linear light.

// The uniforms of sky.vert and sky.frag.
enum Location { kRotationProjection, kFaceRotation, kTint, kSunDirection, kSunColor, kFogColor };

/// Differs whenever the sky would look different.
std::vector<uint64_t> VersionOf(const Material* sky) {
    // The empty version of no sky differs from the initial {0}, so the first Update clears the
    // cubemap even without a material.
    if (!sky) {
        return {};
    }
    std::vector<uint64_t> version{sky->Id(), sky->Revision()};
    for (std::string_view face : kSkyFaces) {
        if (const TexturePtr texture = sky->GetTexture(face)) {
            version.push_back(texture->Revision());
        }
    }
    return version;
}

void SetUniform(Location location, Vector4 value) {
    glUniform4fv(location, 1, &value.x);
}

}  // namespace

AmbientLight AmbientLight::FromSurroundings(Vector3 above, Vector3 around, Vector3 below) {
    // Cosine-weighted means of a gradient that is linear in height.
    constexpr float kAhead = 2.0f / 3;
    // The weights of each result add up to 1, so even surroundings come out unchanged. With white
    // above and black elsewhere, up gets 0.67, side about 0.21 and down 0.
    constexpr float kAside = 2 / (3 * kPi);
    return {above * kAhead + around * (1 - kAhead), (above + below) * kAside + around * (1 - 2 * kAside),
            below * kAhead + around * (1 - kAhead)};
}

Sky::Sky(Device& device)
    : device_(device),
      reflection_(MakeTexture(GL_TEXTURE_CUBE_MAP, GL_RGBA16F, kReflectionSize, MipLevels(kReflectionSize))) {}

void Sky::Update(const MaterialPtr& material) {
    // A material whose shader is not meant for skies counts as none.
    material_ = material && material->GetShader().sky ? material : nullptr;
    if (std::vector<uint64_t> version = VersionOf(material_.get()); version != drawnVersion_) {
        DrawReflection();
        // Recorded after drawing, so if a shader fails and throws, the next Update draws again.
        drawnVersion_ = std::move(version);
    }
    BindTexture(kSkyReflectionUnit, reflection_);
}

void Sky::Draw(const View& view, const FrameBlock& frame) {
    View lens = view;
    // Parallel rays would all meet the sky at one point, so orthographic cameras get a perspective
    // here. Dropping the position makes the sky infinitely far away.
    lens.orthographic = false;
    lens.position = {};
    glEnable(GL_DEPTH_TEST);
    DrawFaces(lens.ViewProjection(), frame);
}

void Sky::DrawFaces(const Matrix4x4& rotationProjection, const FrameBlock& frame) {
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // The reflection's projection is mirrored vertically, which reverses the winding of the faces,
    // so culling has to be off.
    glDisable(GL_CULL_FACE);
    // A tint of middle grey leaves the textures as they are.
    const Color tint =
        (material_->GetColor("_Tint", Color::Gray()) * 2).ToLinear() * material_->GetFloat("_Exposure", 1);
    for (size_t face = 0; face < std::size(kSkyFaces); ++face) {
        const TexturePtr texture = material_->GetTexture(kSkyFaces[face]);
        device_.Bind(kBaseMapUnit, texture.get());
        // The copy's own parameters clamp, which keeps the seams closed whatever the texture's wrap is.
        glBindSampler(kBaseMapUnit, 0);
        // Uniforms go to the program in use, so it is selected before they are set.
        glUseProgram(device_.programs.Get("sky.vert", "sky.frag"));
        glUniformMatrix4fv(kRotationProjection, 1, GL_FALSE, rotationProjection.Data());
        glUniformMatrix4fv(kFaceRotation, 1, GL_FALSE, Matrix4x4::Rotate(CubeFaceRotations()[face]).Data());
        SetUniform(kTint, (texture ? tint : tint * kMissingFaceGray).ToVector4());
        SetUniform(kSunDirection, {frame.sunDirection.Xyz(), kSunRadius});
        SetUniform(kSunColor, frame.sunColor);
        SetUniform(kFogColor, frame.fogColor);
        device_.DrawStrip(4);
    }
}

void Sky::DrawReflection() {
    // A quarter turn wide, and upside down, as the rows of a cubemap's faces run from the top.
    const Matrix4x4 projection{{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}}};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kReflectionSize.x, kReflectionSize.y);
    glDisable(GL_DEPTH_TEST);
    for (int face = 0; face < 6; ++face) {
        glNamedFramebufferTextureLayer(framebuffer_, GL_COLOR_ATTACHMENT0, reflection_, 0, face);
        // Clearing even without a material is what makes the reflection and ambient light black
        // then.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (material_) {
            DrawFaces(projection * WorldToAxes({}, CubeFaceRotations()[face]), {});
        }
    }
    // Must precede the read below, whose last level is made here.
    glGenerateTextureMipmap(reflection_);

    Vector3 means[6];
    // Level 7 of a 128-pixel cubemap is one texel a face, the mean of that face. Faces arrive as
    // +X, -X, +Y, -Y, +Z, -Z, so 2 is above, 3 is below and the other four are averaged as the
    // surroundings.
    glGetTextureImage(reflection_, MipLevels(kReflectionSize) - 1, GL_RGB, GL_FLOAT, sizeof means, means);
    light_ = AmbientLight::FromSurroundings(means[2], (means[0] + means[1] + means[4] + means[5]) / 4, means[3]);
}

}  // namespace qv::render::gl
