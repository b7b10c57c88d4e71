// Turns the linear scene into display colours.
#include "color.glsl"

layout(binding = 0) uniform sampler2D scene;
layout(binding = 1) uniform sampler2D bloom;
layout(location = 0) uniform vec4 settings[2];  // Exposure, contrast, saturation, vignette; bloom intensity.

in vec2 vUv;
layout(location = 0) out vec4 outColor;

// Leaves mid tones as authored and rolls highlights off towards white.
vec3 CompressHighlights(vec3 color) {
    const float kKnee = 0.72;
    const float kRoom = 1.0 - kKnee;
    float peak = max(max(color.r, color.g), max(color.b, kKnee));
    float compressed = 1.0 - kRoom * kRoom / (peak + kRoom - kKnee);
    return mix(vec3(compressed), color * (compressed / peak), 1.0 / (0.15 * (peak - compressed) + 1.0));
}

void main() {
    vec4 texel = texelFetch(scene, ivec2(vUv * textureSize(scene, 0)), 0);
    vec4 grading = settings[0];
    vec3 color = max(texel.rgb, 0.0);
#ifdef BLOOM
    color += textureLod(bloom, vUv, 0.0).rgb * settings[1].x;
#endif
#ifdef GRADING
    vec2 fromCenter = vUv - 0.5;
    color *= grading.x * (1.0 - 2.0 * grading.w * dot(fromCenter, fromCenter));
    color = CompressHighlights(max(mix(vec3(Luminance(color)), color, grading.z), 0.0));
#endif
    color = LinearToSrgb(min(color, 1.0));
#ifdef GRADING
    color = mix(color, color * color * (3.0 - 2.0 * color), grading.y);
    // Half a step of noise hides the bands of smooth gradients.
    color += (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
#endif
    outColor = vec4(color, texel.a);
}
