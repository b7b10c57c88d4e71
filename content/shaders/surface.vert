// Every mesh is drawn by this pair of stages; material_state.cpp picks the defines.
#include "frame.glsl"
#define VARYING out
#include "surface_varyings.glsl"

layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 tangent;
layout(location = 3) in vec2 uv;
layout(location = 4) in vec4 color;
#if defined(INSTANCE_TEXTURE) || defined(INSTANCE_BUFFERS)
// A batch that the GPU listed: the instance's own values come from there, the material's from these uniforms.
layout(location = 16) uniform vec4 instanceTint;
layout(location = 17) uniform vec4 instancePlacement;
layout(location = 18) uniform vec4 instanceEmissionAndInflation;
layout(location = 19) uniform float instanceLayer;

mat3x4 worldRows;
vec4 tint;
vec4 placement;
vec3 emission;
vec2 inflationAndLayer;

#ifdef INSTANCE_TEXTURE
// Laid out by Compute/CSBufferToTexture.comp; a shadow caster without an alpha test needs only the matrix.
layout(binding = 13) uniform sampler2D transformMatrixTexture;
layout(location = 20) uniform int maxTextureSize;
#if defined(DEPTH_ONLY) && !defined(ALPHA_TEST)
const int kInstanceRows = 4;
#else
const int kInstanceRows = 7;
#endif
#else
struct Variation {
    vec4 color;
    vec4 tilingOffset;
    vec4 addition;
};
layout(std430, binding = 0) readonly buffer Matrices { mat4 transformMatrixData[]; };
layout(std430, binding = 3) readonly buffer Listed { uint transformMatrixIndices[]; };
layout(std430, binding = 6) readonly buffer Variations { Variation variationsBuffer[]; };
#endif

void LoadInstance() {
    mat4 rows;
    vec4 color = vec4(1.0);
    vec4 tilingOffset = vec4(1.0, 1.0, 0.0, 0.0);
    vec4 addition = vec4(0.0);
#ifdef INSTANCE_TEXTURE
    ivec2 at = ivec2(gl_InstanceID % maxTextureSize, gl_InstanceID / maxTextureSize * kInstanceRows);
    for (int row = 0; row < 4; ++row) rows[row] = texelFetch(transformMatrixTexture, at + ivec2(0, row), 0);
    if (kInstanceRows == 7) {
        color = texelFetch(transformMatrixTexture, at + ivec2(0, 4), 0);
        tilingOffset = texelFetch(transformMatrixTexture, at + ivec2(0, 5), 0);
        addition = texelFetch(transformMatrixTexture, at + ivec2(0, 6), 0);
    }
#else
    uint slot = transformMatrixIndices[gl_InstanceID];
    rows = transpose(transformMatrixData[slot]);
    color = variationsBuffer[slot].color;
    tilingOffset = variationsBuffer[slot].tilingOffset;
    addition = variationsBuffer[slot].addition;
#endif
#ifdef ATLAS
    vCell = addition.x;
#endif
    worldRows = mat3x4(rows[0], rows[1], rows[2]);
    tint = instanceTint * color;
    placement = vec4(tilingOffset.xy * instancePlacement.xy, tilingOffset.zw * instancePlacement.xy + instancePlacement.zw);
    emission = instanceEmissionAndInflation.xyz;
    inflationAndLayer = vec2(instanceEmissionAndInflation.w, instanceLayer);
}
#else
layout(location = 5) in mat3x4 worldRows;
layout(location = 8) in vec4 tint;
layout(location = 9) in vec4 placement;  // Texture scale and offset.
layout(location = 10) in vec3 emission;
layout(location = 11) in vec2 inflationAndLayer;

void LoadInstance() {
#ifdef ATLAS
    vCell = 0.0;
#endif
}
#endif

// Projected textures repeat every two units at a tiling of 1.
const float kRepeatsPerUnit = 0.5;

#ifdef TERRAIN
// The pieces of a terrain lie at their own origins; projecting from the volume's keeps their textures seamless.
layout(location = 8) uniform mat4 toVolume;
#endif

void main() {
    LoadInstance();
    vec3 local = position + normal * inflationAndLayer.x;
    vec3 world = vec4(local, 1.0) * worldRows;
    gl_Position = frame.viewProjection * vec4(world, 1.0);

    mat3 axes = transpose(mat3(worldRows));
    vec3 scale = max(vec3(length(axes[0]), length(axes[1]), length(axes[2])), 1e-6);
    axes = mat3(axes[0] / scale.x, axes[1] / scale.y, axes[2] / scale.z);
    // Projection works in the object's own axes at world size, so a texture neither stretches nor swims.
#ifdef TERRAIN
    vec3 mapPosition = (toVolume * vec4(world, 1.0)).xyz * scale * kRepeatsPerUnit;
#else
    vec3 mapPosition = local * scale * kRepeatsPerUnit;
#endif
    vec3 mapNormal = normal / scale;
    mapNormal *= inversesqrt(max(dot(mapNormal, mapNormal), 1e-30));

#ifdef BOX_MAPPING
    vec3 mapUp = abs(normal.y) > 0.5 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
    vec4 mapTangent = vec4(cross(normal, mapUp), -1.0);
    vec2 mapUv = vec2(dot(mapPosition, mapTangent.xyz), dot(mapPosition, mapUp));
#else
    vec4 mapTangent = vec4(tangent.xyz * scale, tangent.w);
    vec2 mapUv = uv;
#endif

#ifdef SAMPLES_COLOR
    vTint = tint;
#if defined(TERRAIN)
    // Weights, not colours.
    vColor = color;
#elif defined(VERTEX_COLOR)
    vColor = vec4(pow(max(color.rgb, 0.0), vec3(2.2)), color.a);
#endif
#ifdef TRIPLANAR
    vMapPosition = mapPosition;
    vMapNormal = mapNormal;
    vPlacement = placement;
#else
    vUv = mapUv * placement.xy + placement.zw;
#endif
#endif

#ifndef DEPTH_ONLY
    vPosition = world;
#ifdef LIT
    vNormal = axes * mapNormal;
    vEmission = emission;
    vLayerBit = 1u << uint(inflationAndLayer.y);
#ifdef NORMAL_MAP
#ifdef TRIPLANAR
    vAxes = axes;
#else
    vTangent = vec4(normalize(axes * mapTangent.xyz), mapTangent.w * sign(determinant(axes)));
#endif
#endif
#endif
#endif
}
