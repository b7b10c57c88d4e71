// One step down or up the bloom pyramid. The first step (THRESHOLD) keeps only what is brighter than white.
layout(binding = 0) uniform sampler2D source;
layout(location = 0) uniform vec4 settings;  // Offset of the taps in the source, threshold.

in vec2 vUv;
layout(location = 0) out vec4 outColor;

vec3 Tap(vec2 side) {
    vec3 color = textureLod(source, vUv + side * settings.xy, 0.0).rgb;
#ifdef THRESHOLD
    // Capped, so that a single glinting pixel does not flare.
    float brightness = max(max(color.r, color.g), max(color.b, 1e-4));
    color *= clamp(brightness - settings.z, 0.0, 3.0) / brightness;
#endif
    return color;
}

void main() {
    outColor = vec4(0.25 * (Tap(vec2(-1, -1)) + Tap(vec2(1, -1)) + Tap(vec2(-1, 1)) + Tap(vec2(1, 1))), 0.0);
}
