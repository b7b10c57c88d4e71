layout(binding = 0) uniform sampler2D face;
layout(location = 2) uniform vec4 tint;
layout(location = 3) uniform vec4 sunDirection;  // w: the disc's radius in radians.
layout(location = 4) uniform vec4 sunColor;
layout(location = 5) uniform vec4 fogColor;      // w: 1 with fog, 0 without.

in vec2 vUv;
in vec3 vDirection;
layout(location = 0) out vec4 outColor;

void main() {
    vec3 direction = normalize(vDirection);
    vec3 color = textureLod(face, vUv, 0.0).rgb * tint.rgb;

    float radii = distance(direction, sunDirection.xyz) / sunDirection.w;
    color += sunColor.rgb * (8.0 * (1.0 - smoothstep(0.8, 1.0, radii)) + 1.2 / (1.0 + 0.6 * radii * radii));

    // Fog reaches a little above the horizon, so that fogged ground meets the sky without an edge.
    outColor = vec4(mix(color, fogColor.rgb, fogColor.w * (1.0 - smoothstep(0.0, 0.35, direction.y))), 1.0);
}
