// Every light but the sun. LightBlock in engine/render/gl/uniform_blocks.h has the same layout.
struct LocalLight {
    vec4 position;  // w: 1 / range squared, 0 for a directional light.
    vec4 color;     // w: 1 for a point light, whose maps are the six faces of a cube.
    vec4 forward;   // w: cosine of the cone's half angle.
    vec4 right;     // w: focal length of the maps; for a directional light, 2 / cookie size.
    vec4 shadow;    // First layer, strength, share of a layer in use, near plane.
    vec4 filtering; // Texel size within that share, depth bias, normal bias, filter radius in texels.
    int cookieLayer;
    uint layers;
    float coneSharpness;
};

layout(std140, binding = 1) uniform Lights {
    LocalLight lights[32];
};
layout(binding = 5) uniform usampler2D lightTiles;  // One bit for each light that reaches a tile of the screen.

#ifdef LIGHT_MAPS
layout(binding = 6) uniform sampler2DArrayShadow localShadowMaps;
layout(binding = 7) uniform sampler2DArray cookies;

// Turns a point so that the cube face it lies behind looks along +z. The order is +x, -x, +y, -y, +z, -z.
vec4 OntoCubeFace(vec3 p) {
    vec3 size = abs(p);
    vec4 x = p.x > 0.0 ? vec4(-p.z, p.y, p.x, 0.0) : vec4(p.z, p.y, -p.x, 1.0);
    vec4 y = p.y > 0.0 ? vec4(p.x, -p.z, p.y, 2.0) : vec4(p.x, p.z, -p.y, 3.0);
    vec4 z = p.z > 0.0 ? vec4(p, 4.0) : vec4(-p.x, p.y, -p.z, 5.0);
    return size.x >= max(size.y, size.z) ? x : (size.y >= size.z ? y : z);
}

vec3 MappedLight(LocalLight light, Surface surface, float distance) {
    float texelWidth = light.position.w > 0.0 ? 2.0 * distance * light.filtering.x / light.right.w : 0.0;
    vec3 offset = vPosition - light.position.xyz + surface.geometryNormal * (texelWidth * light.filtering.z);
    vec3 local = offset * mat3(light.right.xyz, cross(light.forward.xyz, light.right.xyz), light.forward.xyz);
    vec4 face = light.color.w > 0.0 ? OntoCubeFace(local) : vec4(local, 0.0);
    vec2 uv = face.xy * (0.5 * light.right.w / (light.position.w > 0.0 ? max(face.z, 1e-4) : 1.0)) + 0.5;

    vec4 cookie = textureLod(cookies, vec3(light.position.w > 0.0 ? uv : fract(uv), light.cookieLayer), 0.0);
    vec3 passed = light.cookieLayer >= 0 ? cookie.rgb * cookie.a : vec3(1.0);

    float margin = 1.5 * light.filtering.x;
    vec4 lookup = vec4(clamp(uv, margin, 1.0 - margin) * light.shadow.z, light.shadow.x + face.w,
                       light.shadow.w / max(face.z - texelWidth * light.filtering.y, light.shadow.w));
    float lit = FilterShadow(localShadowMaps, lookup, light.filtering.w * light.filtering.x * light.shadow.z);
    return passed * mix(1.0, lit, light.shadow.y);
}
#endif

vec3 LocalLights(Surface surface) {
    vec3 sum = vec3(0.0);
    uint pending = texelFetch(lightTiles, ivec2(gl_FragCoord.xy * frame.lightTileScale.xy), 0).r;
    for (; pending != 0u; pending &= pending - 1u) {
        LocalLight light = lights[findLSB(pending) & 31];
        vec3 offset = light.position.w > 0.0 ? light.position.xyz - vPosition : -light.forward.xyz;
        float distance2 = max(dot(offset, offset), 1e-6);
        vec3 toLight = offset * inversesqrt(distance2);

        // Inverse-square falloff, softened near the lamp and brought to zero at its range.
        float reach = distance2 * light.position.w;
        float window = max(1.0 - reach * reach, 0.0);
        float falloff = light.position.w > 0.0 ? window * window / (distance2 + 1.0) : 1.0;
        float cone = clamp((dot(-toLight, light.forward.xyz) - light.forward.w) * light.coneSharpness, 0.0, 1.0);
        vec3 arriving = light.color.rgb * ((light.layers & vLayerBit) != 0u ? falloff * cone * cone : 0.0);
#ifdef LIGHT_MAPS
        arriving *= MappedLight(light, surface, sqrt(distance2));
#endif
        sum += arriving * Reflected(surface, toLight);
    }
    return sum;
}
