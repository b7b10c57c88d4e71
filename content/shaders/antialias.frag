// Smooths edges by blurring along them, where multisampling would cost too much.
#include "color.glsl"

layout(binding = 0) uniform sampler2D source;
layout(location = 0) uniform vec4 texelSize;

in vec2 vUv;
layout(location = 0) out vec4 outColor;

vec4 Tap(vec2 offset) {
    return textureLod(source, vUv + offset * texelSize.xy, 0.0);
}

void main() {
    vec4 center = Tap(vec2(0.0));
    vec4 corners = vec4(Luminance(Tap(vec2(-0.5, -0.5)).rgb), Luminance(Tap(vec2(0.5, -0.5)).rgb),
                        Luminance(Tap(vec2(-0.5, 0.5)).rgb), Luminance(Tap(vec2(0.5, 0.5)).rgb));
    float darkest = min(min(corners.x, corners.y), min(corners.z, corners.w));
    float brightest = max(max(corners.x, corners.y), max(corners.z, corners.w));

    vec2 along = vec2(dot(corners, vec4(-1, -1, 1, 1)), dot(corners, vec4(1, -1, 1, -1)));
    along = clamp(along / (min(abs(along.x), abs(along.y)) + 0.02), -4.0, 4.0);
    vec4 blurred = 0.5 * (Tap(along * 0.25) + Tap(along * -0.25));
    outColor = mix(center, blurred, smoothstep(0.04, 0.08, brightest - darkest));
}
