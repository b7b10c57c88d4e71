/*
 * Merges a camera's draw items into instanced OpenGL calls. Prepare filters the items and sorts
 * them into an opaque and a transparent list, which the colour and shadow passes then read. Each
 * pass culls those entries against its own frustum and hands the rest to Append, which gathers
 * neighbours of equal mesh and state into batches; Flush uploads the gathered instances and issues
 * the calls. Instances that already live on the GPU bypass the gathering and go through DrawBatch.
 * Prepare must come first, since batches point at its entries, and those at the caller's items.
 */
#include "engine/render/gl/mesh_batcher.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <tuple>

#include "engine/render/instancing/gpu_driven_settings.h"
#include "engine/render/mesh.h"
#include "engine/render/settings.h"

namespace qv::render::gl {
namespace {

// Both feed one vertex array: slot 0 is pointed at another mesh for each draw, while slot 1 keeps
// the instance buffer that the constructor attaches.
constexpr GLuint kVertexBinding = 0;
constexpr GLuint kInstanceBinding = 1;
constexpr GLint kFinishLocation = 0;
constexpr GLint kSheetLocation = 1;
// An array uniform takes one location for each element, so the four scales occupy 2 to 5.
constexpr GLint kLayerScaleLocation = 2;
constexpr GLint kToVolumeLocation = 8;
// The material's share of a listed instance's looks, in surface.vert.
constexpr GLint kInstanceTintLocation = 16;
constexpr GLint kInstancePlacementLocation = 17;
// The fourth component carries the inflation.
constexpr GLint kInstanceEmissionLocation = 18;
constexpr GLint kInstanceLayerLocation = 19;
constexpr GLint kInstanceTextureSizeLocation = 20;

GLenum ToGl(BlendFactor factor) {
    switch (factor) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        // Serves BlendFactor::One, and a factor without a case of its own.
        default: return GL_ONE;
    }
}

void SetEnabled(GLenum capability, bool enabled) {
    enabled ? glEnable(capability) : glDisable(capability);
}

// Takes the sign of the determinant of the upper 3x3 part; a negative one turns the winding of
// triangles round. A scale of (-1, 1, 1) gives -1 and is mirrored, while (-1, -1, 1) gives 1 and
// is not.
bool IsMirrored(const Matrix4x4& m) {
    return Vector3::Dot(Vector3::Cross(m.columns[0].Xyz(), m.columns[1].Xyz()), m.columns[2].Xyz()) < 0;
}

/// Only an alpha test makes the material matter to a shadow.
DrawState ShadowState(const DrawState& state) {
    // Starts from defaults, not from a copy, so that different materials can share a shadow batch:
    // two without an alpha test and with the same cull mode come out equal here, whatever their
    // textures, and Append merges them.
    DrawState depth{.features = kDepthOnly, .cull = state.cull};
    if (state.features & kAlphaTest) {
        depth.features |= state.features & (kAlphaTest | kHasBaseMap | kTriplanar | kVertexColor | kLayered);
        depth.baseMap = state.baseMap;
        depth.finish = state.finish;
    }
    return depth;
}

}  // namespace

MeshBatcher::MeshBatcher(Device& device, RenderStats& stats) : device_(device), stats_(stats) {
    struct Attribute {
        GLuint binding;
        GLint floats;
        GLuint offset;
    };
    // In the order of their locations in surface.vert.
    constexpr Attribute kAttributes[] = {
        {kVertexBinding, 3, offsetof(Vertex, position)},
        {kVertexBinding, 3, offsetof(Vertex, normal)},
        {kVertexBinding, 4, offsetof(Vertex, tangent)},
        {kVertexBinding, 2, offsetof(Vertex, uv)},
        {kVertexBinding, 4, offsetof(Vertex, color)},
        {kInstanceBinding, 4, offsetof(Instance, worldRows[0])},
        {kInstanceBinding, 4, offsetof(Instance, worldRows[1])},
        {kInstanceBinding, 4, offsetof(Instance, worldRows[2])},
        {kInstanceBinding, 4, offsetof(Instance, tint)},
        {kInstanceBinding, 4, offsetof(Instance, placement)},
        {kInstanceBinding, 3, offsetof(Instance, emission)},
        {kInstanceBinding, 2, offsetof(Instance, inflation)},
    };
    // A row's place in the table is its shader location, so inserting one shifts those after it.
    // The last row reads two floats starting at the inflation, which takes in the layer too; those
    // fields of Instance must stay adjacent.
    for (GLuint location = 0; const Attribute& attribute : kAttributes) {
        glEnableVertexArrayAttrib(vertexArray_, location);
        glVertexArrayAttribFormat(vertexArray_, location, attribute.floats, GL_FLOAT, GL_FALSE, attribute.offset);
        glVertexArrayAttribBinding(vertexArray_, location++, attribute.binding);
    }
    // The buffer is attached by name, so Flush can give it new storage without attaching it again.
    // The divisor makes these attributes advance once for each instance instead of each vertex.
    glVertexArrayVertexBuffer(vertexArray_, kInstanceBinding, instanceBuffer_, 0, sizeof(Instance));
    glVertexArrayBindingDivisor(vertexArray_, kInstanceBinding, 1);
}

void MeshBatcher::Prepare(const View& view, std::span<const DrawItem> items, DepthPyramidView pyramid) {
    cameraPass_ = {.viewProjection = view.ViewProjection(),
                   .cameraPosition = view.position,
                   .minDistance = view.instanceCulling.minDistance,
                   .maxDistance = view.instanceCulling.maxDistance,
                   .hiZ = pyramid.texture,
                   .hiZSize = pyramid.size};
    opaque_.clear();
    transparent_.clear();
    for (const DrawItem& item : items) {
        if (item.material->GetShader().sky || (item.instances && item.instances->empty()) ||
            !view.ShowsLayer(item.layer, item.bounds)) {
            continue;
        }
        const MaterialState& material =
            materials_.Get(*item.material, [&](MaterialState& state) { state = MaterialState(*item.material); });
        // A positive bias counts as farther away, so it draws an opaque item later among its
        // equals and a transparent one earlier. NaN becomes 0 below because it has no place in an
        // order, and the sorts need a consistent one. Items with many instances have no single
        // matrix to test, so they count as not mirrored.
        const float distance = Vector3::Distance(item.bounds.center, view.position) + item.options.sortingBias;
        (material.queue <= kLastOpaqueQueue ? opaque_ : transparent_)
            .push_back({&item, &material, &device_.MeshOf(*item.mesh), item.mesh->Id(),
                        std::isnan(distance) ? 0 : distance,
                        !item.instances && !item.batch && IsMirrored(item.localToWorld)});
    }
    // By mesh before material, so that shadow passes get one run for each mesh; then near to far, to spare pixels.
    std::ranges::sort(opaque_, {}, [](const Entry& entry) {
        // Mirrored entries stay apart because the winding is set for a whole call. The hash only
        // brings equal states together; Append compares the states themselves, so a collision can
        // split a run but never mix materials.
        return std::tuple(entry.material->queue, entry.meshId, entry.item->subMesh, entry.mirrored,
                          entry.material->drawHash, entry.item->options.receivesShadows, entry.distance, entry.item);
    });
    // Blending depends on order, so distance comes before any grouping by mesh or material.
    // Negating it draws far to near: 10 goes before 2, as -10 < -2. Being stable, the sort leaves
    // ties in the order of `items`.
    std::ranges::stable_sort(transparent_, {}, [](const Entry& entry) {
        return std::tuple(entry.material->queue, entry.item->options.sortingOrder, -entry.distance);
    });
}

void MeshBatcher::DrawShadowCasters(const Matrix4x4& viewProjection, uint32_t layers, const Bounds* reach) {
    const Frustum frustum(viewProjection, false);
    for (const auto* entries : {&opaque_, &transparent_}) {
        for (const Entry& entry : *entries) {
            const DrawItem& item = *entry.item;
            // The shift binds tighter than the mask: with layers 0b101, layer 2 gives 1 and layer
            // 1 gives 0.
            if (entry.material->castsShadows && item.options.castsShadows && (layers >> item.layer & 1) &&
                (!reach || reach->Intersects(item.bounds)) && frustum.Touches(item.bounds)) {
                Append(entry, ShadowState(entry.material->draw));
            }
        }
    }
    ++stats_.shadowPasses;
    stats_.shadowDrawCalls += Flush({.viewProjection = viewProjection});
}

void MeshBatcher::DrawOpaque(const FrameBlock& frame, uint32_t lighting) {
    DrawColors(opaque_, frame, lighting, false);
}

void MeshBatcher::DrawTransparent(const FrameBlock& frame, uint32_t lighting, bool softParticles) {
    DrawColors(transparent_, frame, lighting, softParticles);
}

void MeshBatcher::DrawColors(std::span<const Entry> entries, const FrameBlock& frame, uint32_t lighting,
                             bool softParticles) {
    const Frustum frustum(frame.viewProjection);
    // At preset 0 or below, normal maps are switched off by clearing their bit, which selects
    // another shader variant. The loop works on a copy, so the material's own state keeps the bit.
    const uint32_t unaffordable = GetQuality().preset > 0 ? 0 : kHasNormalMap;
    for (const Entry& entry : entries) {
        if (!frustum.Touches(entry.item->bounds)) {
            continue;
        }
        DrawState state = entry.material->draw;
        state.features &= ~unaffordable;
        if (softParticles && entry.material->softens) {
            state.features |= kSoftParticles;
        }
        // An item that takes no shadows loses just the two sun bits; other lighting still reaches
        // it. The features are part of the state that Append compares, so such items cannot share
        // a call with those that take shadows, and Prepare sorts them apart.
        if (state.features & kLit) {
            state.features |=
                entry.item->options.receivesShadows ? lighting : lighting & ~(kSunShadows | kSoftSunShadows);
        }
        Append(entry, state);
        if (entry.item->batch) {
            stats_.instances += entry.item->batch->Count();
        }
    }
    // Must come before Flush, which empties instances_. GPU batches add nothing to that vector and
    // were counted in the loop.
    stats_.instances += instances_.size();
    stats_.drawCalls += Flush(frame);
}

void MeshBatcher::Append(const Entry& entry, const DrawState& state) {
    const DrawItem& item = *entry.item;
    if (item.batch) {
        // Its instances are on the GPU already; it is never merged with others.
        batches_.push_back({state, &entry, instances_.size(), static_cast<size_t>(item.batch->Count())});
        return;
    }
    // Only the latest batch is a candidate, so merging relies on the sort and never changes the
    // drawing order, which transparent items need.
    const Batch* last = batches_.empty() ? nullptr : &batches_.back();
    if (!last || last->first->item->batch || last->first->mesh != entry.mesh ||
        last->first->item->subMesh != item.subMesh || last->first->mirrored != entry.mirrored || last->state != state) {
        batches_.push_back({state, &entry, instances_.size(), 0});
    }
    ++batches_.back().instances;

    const MaterialState& material = *entry.material;
    const auto inflation = item.options.amountOverride.value_or(material.inflation);
    const auto layer = static_cast<float>(item.layer);
    if (item.instances) {
        const Vector4& placement = material.placement;
        // One instance was counted above, so a list of five adds four.
        batches_.back().instances += item.instances->size() - 1;
        for (const MeshInstance& copy : *item.instances) {
            const Vector4& cell = copy.uvRect;
            // Folds two placements into one, with scale in x and y and offset in z and w: the
            // copy's cell applies first, then the material's. A cell (0.5, 0.5, 0.5, 0) under a
            // placement (2, 2, 0.25, 0) gives (1, 1, 1.25, 0).
            instances_.push_back({{copy.worldRows[0], copy.worldRows[1], copy.worldRows[2]},
                                  material.tint * copy.tint,
                                  {cell.x * placement.x, cell.y * placement.y, cell.z * placement.x + placement.z,
                                   cell.w * placement.y + placement.w},
                                  material.emission,
                                  inflation,
                                  layer});
        }
        return;
    }
    const Matrix4x4& world = item.localToWorld;
    instances_.push_back({{world.Row(0), world.Row(1), world.Row(2)},
                          item.options.colorOverride ? item.options.colorOverride->ToLinear() : material.tint,
                          material.placement,
                          material.emission,
                          inflation,
                          layer});
}

int MeshBatcher::Flush(const FrameBlock& frame) {
    // Taken first, so that nothing stale is left if a shader fails to compile.
    const std::vector<Batch> batches = std::exchange(batches_, {});
    // All batches share this one upload. Giving the buffer new storage each time keeps earlier
    // draws that still read the old data unaffected.
    glNamedBufferData(instanceBuffer_, std::span(instances_).size_bytes(), instances_.data(), GL_STREAM_DRAW);
    instances_.clear();
    UploadUniformBlock(frameBuffer_, kFrameBinding, &frame, sizeof frame);

    for (const Batch& batch : batches) {
        const DeviceMesh& mesh = *batch.first->mesh;
        DrawState state = batch.state;
        // The terrain's layers blend by the three projections' weights alone, so its flat pieces keep them too.
        if (mesh.boxLike && (state.features & kTriplanar) && !(state.features & kTerrain)) {
            // Swaps the two bits in one step, given that triplanar is set and box mapping is not:
            // 16 + 1 becomes 16384 + 1.
            state.features ^= kTriplanar | kBoxMapping;
        }
        const DeviceMesh::Range range = mesh.subMeshes[batch.first->item->subMesh];
        if (batch.first->item->batch) {
            DrawBatch(batch, state, range, frame.viewProjection);
            stats_.triangles += range.count / 3 * batch.instances;
            continue;
        }
        Apply(state, batch.first->mirrored);
        glVertexArrayVertexBuffer(vertexArray_, kVertexBinding, mesh.vertices, 0, sizeof(Vertex));
        glVertexArrayElementBuffer(vertexArray_, mesh.indices);
        glBindVertexArray(vertexArray_);
        // GL wants a byte offset, so a first index of 36 becomes 144. The base instance moves the
        // per-instance attributes to this batch's part of the shared buffer.
        glDrawElementsInstancedBaseInstance(mesh.lines ? GL_LINES : GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                                            reinterpret_cast<const void*>(range.first * sizeof(uint32_t)),
                                            batch.instances, batch.firstInstance);
        if (!mesh.lines) stats_.triangles += range.count / 3 * batch.instances;
    }
    return static_cast<int>(batches.size());
}

void MeshBatcher::DrawBatch(const Batch& batch, const DrawState& state, const DeviceMesh::Range& range,
                            const Matrix4x4& viewProjection) {
    const DrawItem& item = *batch.first->item;
    const MaterialState& material = *batch.first->material;
    const DeviceMesh& mesh = *batch.first->mesh;
    InstanceDrawer::Pass pass = cameraPass_;
    pass.shadow = state.features & kDepthOnly;
    pass.matrixOnly = pass.shadow && !(state.features & kAlphaTest);
    pass.onTexture = material.instanceDataOnTexture;
    if (pass.shadow || viewProjection != cameraPass_.viewProjection) {
        // The pyramid holds what this camera saw, which says nothing about another view.
        pass.viewProjection = viewProjection;
        pass.hiZ = 0;
    }
    DrawState drawn = state;
    // Listing comes before Apply because the features it returns help to choose the shader
    // program.
    drawn.features |= instanced_.List(device_.programs, *item.batch, pass, range.first, range.count);
    Apply(drawn, false);

    const Color tint = item.options.colorOverride ? item.options.colorOverride->ToLinear() : material.tint;
    // glUniform calls act on the program in use, so these must follow Apply.
    glUniform4f(kInstanceTintLocation, tint.r, tint.g, tint.b, tint.a);
    glUniform4fv(kInstancePlacementLocation, 1, &material.placement.x);
    glUniform4f(kInstanceEmissionLocation, material.emission.x, material.emission.y, material.emission.z,
                item.options.amountOverride.value_or(material.inflation));
    glUniform1f(kInstanceLayerLocation, static_cast<float>(item.layer));
    if (drawn.features & kInstanceTexture) {
        glUniform1i(kInstanceTextureSizeLocation, GPUDrivenConstants::MAX_TEXTURE_SIZE);
    }
    glVertexArrayVertexBuffer(vertexArray_, kVertexBinding, mesh.vertices, 0, sizeof(Vertex));
    glVertexArrayElementBuffer(vertexArray_, mesh.indices);
    glBindVertexArray(vertexArray_);
    // The null pointer is offset 0 in the bound indirect buffer, from which GL reads the index and
    // instance counts. That binding has to be in place already, as nothing here sets it.
    glDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_INT, nullptr);
}

void MeshBatcher::Apply(const DrawState& state, bool mirrored) {
    // A new key starts at 0, which stands for not yet fetched. If fetching throws, the 0 stays and
    // the next use tries again.
    uint32_t& program = programs_[state.features];
    if (program == 0) {
        program = device_.programs.Get("surface.vert", "surface.frag", DefinesOf(state.features));
    }
    for (const auto& [unit, texture] :
         {std::pair{kBaseMapUnit, state.baseMap}, std::pair{kSecondMapUnit, state.secondMap},
          std::pair{kNormalMapUnit, state.normalMap}}) {
        // Without a map, the unit keeps whatever was bound to it before.
        if (texture) {
            device_.Bind(unit, texture);
        }
    }
    glUseProgram(program);
    if (state.atlas) {
        device_.BindAtlas(*state.atlas);
    }
    glUniform4fv(kFinishLocation, 1, &state.finish.x);
    glUniform4fv(kSheetLocation, 1, &state.sheet.x);
    if (state.features & kTerrain) {
        for (uint32_t layer = 0; layer < state.layers.size(); ++layer) {
            device_.Bind(kTerrainLayerUnit + layer, state.layers[layer]);
        }
        glUniform2fv(kLayerScaleLocation, 4, &state.layerScales[0].x);
        glUniformMatrix4fv(kToVolumeLocation, 1, GL_FALSE, state.toVolume.Data());
    }

    // GL writes no depth while the depth test is off, whatever the mask says.
    SetEnabled(GL_DEPTH_TEST, state.testsDepth);
    glDepthMask(state.writesDepth);
    SetEnabled(GL_CULL_FACE, state.cull != CullMode::Off);
    glCullFace(state.cull == CullMode::Front ? GL_FRONT : GL_BACK);
    // Clockwise triangles face front; a mirroring matrix reverses them on screen, so the rule is
    // reversed too.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    SetEnabled(GL_BLEND, state.features & kBlended);
    // Alpha has factors of its own, so it accumulates as coverage whatever the colours do: 0.5
    // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(ToGl(state.sourceBlend), ToGl(state.destinationBlend), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace qv::render::gl
