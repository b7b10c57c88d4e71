// Metallic-roughness shading. A light of intensity 1 shows a surface that faces it in its own colour.

struct Surface {
    vec3 diffuse;
    vec3 specular;
    float roughness;
    vec3 geometryNormal;
    vec3 normal;
    vec3 view;
};

Surface MakeSurface(vec3 albedo, float smoothness, float metallic, vec3 geometryNormal, vec3 normal, vec3 view) {
    // Metals keep a little diffuse light: they reflect only the sky, and would turn black under a dark one.
    return Surface(albedo * (0.96 - 0.8 * metallic), mix(vec3(0.04), albedo, metallic),
                   max((1.0 - smoothness) * (1.0 - smoothness), 0.01), geometryNormal, normal, view);
}

// GGX, with the visibility and Fresnel terms folded into one approximation.
vec3 Reflected(Surface surface, vec3 toLight) {
    vec3 halfway = toLight + surface.view;
    halfway *= inversesqrt(max(dot(halfway, halfway), 1e-8));
    float facing = max(dot(surface.normal, halfway), 0.0);
    float grazing = dot(toLight, halfway);
    float roughness2 = surface.roughness * surface.roughness;
    float spread = facing * facing * (roughness2 - 1.0) + 1.00001;
    float highlight = roughness2 / (spread * spread * max(0.1, grazing * grazing) * (4.0 * surface.roughness + 2.0));
    return (surface.diffuse + surface.specular * min(highlight, 64.0)) * max(dot(surface.normal, toLight), 0.0);
}

float FilterShadow(sampler2DArrayShadow maps, vec4 lookup, float spread) {
    vec4 across = vec4(spread, spread, 0.0, 0.0);
    vec4 along = vec4(spread, -spread, 0.0, 0.0);
    return 0.25 * (texture(maps, lookup + across) + texture(maps, lookup - across) + texture(maps, lookup + along) +
                   texture(maps, lookup - along));
}

#ifdef SUN_SHADOWS
layout(binding = 3) uniform sampler2DArrayShadow sunShadowMaps;

float SunVisibility(Surface surface, float distance) {
    vec3 point = (frame.sunView * vec4(vPosition, 1.0)).xyz;
    vec4 reach = max(abs(point.x - frame.cascadeX), abs(point.y - frame.cascadeY)) * frame.cascadeScale;
    // One-hot choice of the finest cascade that holds the point; software drivers are slow to index.
    vec4 inside = step(reach, vec4(0.5 - 4.0 * frame.sunShadow.x));
    vec4 outside = 1.0 - inside;
    vec4 cascade = inside * vec4(1.0, outside.x, outside.x * outside.y, outside.x * outside.y * outside.z);
    float scale = max(dot(cascade, frame.cascadeScale), 1e-6);
    float texelWidth = frame.sunShadow.x / scale;

    point += mat3(frame.sunView) * surface.geometryNormal * (texelWidth * frame.sunShadow.w);
    vec2 uv = (point.xy - vec2(dot(cascade, frame.cascadeX), dot(cascade, frame.cascadeY))) * scale + 0.5;
    vec4 lookup = vec4(uv, dot(cascade, vec4(0.0, 1.0, 2.0, 3.0)), point.z + texelWidth * frame.sunShadow.z);
#ifdef SOFT_SUN_SHADOWS
    float lit = FilterShadow(sunShadowMaps, lookup, 0.55 * frame.sunShadow.x);
#else
    float lit = texture(sunShadowMaps, lookup);
#endif
    float fade = clamp(5.0 - 5.0 * distance / frame.sunShadow.y, 0.0, 1.0) * dot(cascade, vec4(1.0));
    return mix(1.0, lit, frame.sunColor.w * fade);
}
#endif

#ifdef LOCAL_LIGHTS
#include "local_lights.glsl"
#endif

vec3 Ambient(vec3 direction) {
    return mix(frame.ambientSide.rgb, direction.y > 0.0 ? frame.ambientUp.rgb : frame.ambientDown.rgb,
               abs(direction.y));
}

layout(binding = 4) uniform samplerCube skyReflection;

vec3 Surroundings(Surface surface) {
    vec3 mirrored = reflect(-surface.view, surface.normal);
#ifdef REFLECTION
    const float kBlurriestLevel = 6.0;
    vec3 seen = textureLod(skyReflection, mirrored, sqrt(surface.roughness) * kBlurriestLevel).rgb;
    seen *= frame.cameraPosition.w;
#ifdef ATLAS
    if (!CellMirrorsSky()) seen = Ambient(mirrored);
#endif
#else
    vec3 seen = Ambient(mirrored);
#endif
    float edge = 1.0 - clamp(dot(surface.normal, surface.view), 0.0, 1.0);
    edge *= edge;
    vec3 atEdge = max(surface.specular, vec3(0.8 - 0.8 * sqrt(surface.roughness)));
    return surface.diffuse * Ambient(surface.normal) + seen * mix(surface.specular, atEdge, edge * edge);
}

vec3 Shade(Surface surface, float distance) {
    float sun = (frame.sunLayers.x & vLayerBit) != 0u ? 1.0 : 0.0;
#ifdef SUN_SHADOWS
    sun *= SunVisibility(surface, distance);
#endif
    vec3 color = Surroundings(surface) + Reflected(surface, frame.sunDirection.xyz) * frame.sunColor.rgb * sun;
#ifdef LOCAL_LIGHTS
    color += LocalLights(surface);
#endif
    return color;
}
