#include "frame.glsl"
#define VARYING in
#include "surface_varyings.glsl"

#ifdef ATLAS
// A layer for each cell of the material's atlas; the instance names its cell.
layout(binding = 0) uniform sampler2DArray baseMap;
layout(binding = 2) uniform sampler2DArray normalMap;
// Smoothness, metallic, and 1 where the cell mirrors the sky.
layout(location = 32) uniform vec4 cellFinishes[64];
#define MAP sampler2DArray
#define AT(uv) vec3(uv, vCell)
vec4 CellFinish() {
    return cellFinishes[clamp(int(vCell), 0, 63)];
}
bool CellMirrorsSky() {
    return CellFinish().z > 0.5;
}
#else
layout(binding = 0) uniform sampler2D baseMap;
layout(binding = 2) uniform sampler2D normalMap;
#define MAP sampler2D
#define AT(uv) (uv)
#endif
layout(binding = 1) uniform sampler2D secondMap;
layout(location = 0) uniform vec4 finish;  // Smoothness, metallic, alpha cut-off.
layout(location = 1) uniform vec4 sheet;   // Size and corner of the shown cell of a sprite sheet.

#ifdef SOFT_PARTICLES
layout(binding = 8) uniform sampler2D sceneDepth;  // What was drawn before the transparent surfaces.
// The distance in front of a surface over which a particle fades into it.
const float kSoftDistance = 0.5;

// From a depth of the buffer to the distance along the camera's view.
float ViewDepth(float depth) {
    float near = frame.depthRange.x;
    float far = frame.depthRange.y;
    return frame.depthRange.z > 0.5 ? far - depth * (far - near) : near * far / ((far - near) * depth + near);
}

float SoftFade() {
    float behind = texelFetch(sceneDepth, ivec2(gl_FragCoord.xy), 0).r;
    return clamp((ViewDepth(behind) - ViewDepth(gl_FragCoord.z)) / kSoftDistance, 0.0, 1.0);
}
#endif

#ifdef SAMPLES_COLOR
#ifdef TRIPLANAR
vec3 PlaneWeights() {
    vec3 weights = vMapNormal * vMapNormal;
    weights *= weights;
    weights *= weights;
    return weights / max(weights.x + weights.y + weights.z, 1e-12);
}

vec4 SamplePlane(MAP map, vec2 plane) {
    return texture(map, AT(plane * vPlacement.xy + vPlacement.zw));
}

vec4 SampleMap(MAP map) {
    vec3 weights = PlaneWeights();
    return SamplePlane(map, vMapPosition.zy) * weights.x + SamplePlane(map, vMapPosition.xz) * weights.y +
           SamplePlane(map, vMapPosition.xy) * weights.z;
}
#else
vec4 SampleMap(MAP map) {
    return texture(map, AT(vUv));
}
#endif

#ifdef TERRAIN
layout(binding = 9) uniform sampler2D layer0;
layout(binding = 10) uniform sampler2D layer1;
layout(binding = 11) uniform sampler2D layer2;
layout(binding = 12) uniform sampler2D layer3;
layout(location = 2) uniform vec2 layerScales[4];

vec4 SampleLayer(sampler2D map, vec2 scale) {
    vec3 weights = PlaneWeights();
    return texture(map, vMapPosition.zy * scale) * weights.x + texture(map, vMapPosition.xz * scale) * weights.y +
           texture(map, vMapPosition.xy * scale) * weights.z;
}
#endif

#if defined(WORLD_GRID) && !defined(DEPTH_ONLY)
// The tile repeats "sheet.x" times a world unit on each of the three planes, blended by the surface's facing.
vec4 WorldGridTexel() {
    vec3 facing = abs(vNormal) * inversesqrt(max(dot(vNormal, vNormal), 1e-20));
    vec3 weights = pow(facing, vec3(8.0));
    weights /= max(weights.x + weights.y + weights.z, 1e-12);
    vec3 at = vPosition * sheet.x;
    return texture(baseMap, at.zy) * weights.x + texture(baseMap, at.xz) * weights.y +
           texture(baseMap, at.xy) * weights.z;
}
#endif

vec4 BaseTexel() {
#if defined(TERRAIN)
    vec4 share = max(vColor, vec4(0.0));
    share /= max(share.x + share.y + share.z + share.w, 1e-6);
    return SampleLayer(layer0, layerScales[0]) * share.x + SampleLayer(layer1, layerScales[1]) * share.y +
           SampleLayer(layer2, layerScales[2]) * share.z + SampleLayer(layer3, layerScales[3]) * share.w;
#elif !defined(BASE_MAP)
    return vec4(1.0);
#elif defined(WORLD_GRID) && !defined(DEPTH_ONLY)
    return WorldGridTexel();
#elif defined(SPRITE_SHEET) && !defined(TRIPLANAR)
    return texture(baseMap, clamp(vUv, 0.002, 0.998) * sheet.xy + sheet.zw);
#else
    return SampleMap(baseMap);
#endif
}

vec4 Albedo(vec4 texel) {
#ifdef LAYERED
    // Garments and faces lie over the skin colour instead of being tinted by it.
    vec4 albedo = vTint;
#ifdef BASE_MAP
    albedo.rgb = mix(albedo.rgb, texel.rgb, texel.a);
#endif
#ifdef SECOND_MAP
    vec4 second = SampleMap(secondMap);
    albedo.rgb = mix(albedo.rgb, second.rgb, second.a);
#endif
#else
    vec4 albedo = vTint * texel;
#endif
#ifdef VERTEX_COLOR
    albedo *= vColor;
#endif
#ifdef GRAY
    // Relative luminance of linear colour, so that a grayed element keeps its brightness.
    albedo.rgb = vec3(dot(albedo.rgb, vec3(0.2126, 0.7152, 0.0722)));
#endif
#ifdef ALPHA_TEST
    if (albedo.a < finish.z) {
        discard;
    }
#endif
    return albedo;
}
#endif

#ifdef DEPTH_ONLY
void main() {
#ifdef ALPHA_TEST
    Albedo(BaseTexel());
#endif
}
#else

layout(location = 0) out vec4 outColor;

#ifdef LIT
#include "lighting.glsl"

vec3 ShadingNormal(vec3 normal) {
#if !defined(NORMAL_MAP)
    return normal;
#elif defined(TRIPLANAR)
    vec3 weights = PlaneWeights();
    vec3 tilt = vec3(0.0);
    tilt.zy += (SamplePlane(normalMap, vMapPosition.zy).xy * 2.0 - 1.0) * weights.x;
    tilt.xz += (SamplePlane(normalMap, vMapPosition.xz).xy * 2.0 - 1.0) * weights.y;
    tilt.xy += (SamplePlane(normalMap, vMapPosition.xy).xy * 2.0 - 1.0) * weights.z;
    return normalize(normal + vAxes * tilt);
#else
    vec2 tilt = texture(normalMap, AT(vUv)).xy * 2.0 - 1.0;
    return normalize(normal + vTangent.xyz * tilt.x + cross(normal, vTangent.xyz) * (vTangent.w * tilt.y));
#endif
}
#endif

void main() {
    vec4 texel = BaseTexel();
    vec4 color = Albedo(texel);
#ifdef GRID
    // The line's level against the camera's: finer levels are gone, the camera's own fades as it climbs through it.
    color.a *= clamp(vUv.x - sheet.x + 1.0 - sheet.y, 0.0, 1.0);
#endif
    vec3 toCamera = frame.cameraPosition.xyz - vPosition;
    float distance = length(toCamera);
    float fog = clamp((distance - frame.fogRange.x) * frame.fogRange.y, 0.0, 1.0) * frame.fogColor.w;

#ifdef PREMULTIPLY
    color.rgb *= color.a;
#endif
#ifdef LIT
    vec3 normal = vNormal * inversesqrt(max(dot(vNormal, vNormal), 1e-20)) * (gl_FrontFacing ? 1.0 : -1.0);
#ifdef ATLAS
    vec2 smoothnessAndMetallic = CellFinish().xy;
#else
    vec2 smoothnessAndMetallic = finish.xy;
#endif
    Surface surface = MakeSurface(color.rgb, smoothnessAndMetallic.x, smoothnessAndMetallic.y, normal,
                                  ShadingNormal(normal), toCamera / distance);
    color.rgb = Shade(surface, distance) + vEmission * texel.rgb;
#endif

#ifdef SOFT_PARTICLES
    color.a *= SoftFade();
#endif
#if defined(MULTIPLY)
    outColor = vec4(mix(vec3(1.0), color.rgb, color.a * (1.0 - fog)), color.a);
#elif defined(ADDITIVE)
    outColor = vec4(color.rgb * (1.0 - fog), color.a);
#elif defined(BLENDED)
    outColor = vec4(mix(color.rgb, frame.fogColor.rgb, fog), color.a);
#else
    outColor = vec4(mix(color.rgb, frame.fogColor.rgb, fog), 1.0);
#endif
}
#endif
