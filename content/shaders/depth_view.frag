// Shows one level of a depth pyramid as grey: black near, white far.
layout(binding = 0, location = 1) uniform sampler2D depth;
layout(location = 0) uniform vec4 settings;  // The mip level read.

in vec2 vUv;
layout(location = 0) out vec4 outColor;

void main() {
    outColor = vec4(vec3(textureLod(depth, vUv, settings.x).r), 1.0);
}
