// Lists the instances of a batch that touch the view volume, in the per-instance layout that surface.vert reads, and
// counts them into the indirect draw's instance count. Empty and hidden slots hold the zero matrix.
layout(local_size_x = NUM_THREAD) in;

struct Variation {
    vec4 color;
    vec4 tilingOffset;
    vec4 addition;
};

layout(std430, binding = 0) readonly buffer Matrices { mat4 matrices[]; };
layout(std430, binding = 1) readonly buffer Variations { Variation variations[]; };
// 25 floats an instance: three world rows, tint, placement, emission, inflation and layer.
layout(std430, binding = 2) writeonly buffer Drawn { float drawn[]; };
layout(std430, binding = 3) buffer Arguments {
    uint indexCount;
    uint instanceCount;
    uint firstIndex;
    int baseVertex;
    uint baseInstance;
};

layout(location = 0) uniform mat4 viewProjection;
layout(location = 1) uniform vec4 boundsCenter;
layout(location = 2) uniform vec4 boundsExtents;
layout(location = 3) uniform uint count;
layout(location = 4) uniform vec4 tint;
layout(location = 5) uniform vec4 placement;
layout(location = 6) uniform vec4 emissionAndInflation;
layout(location = 7) uniform float layer;

const int kDrawnFloats = 25;

// True when every corner of the box lies beyond one plane of the clip volume.
bool OutsideView(mat4 toClip) {
    ivec3 below = ivec3(0);
    ivec3 above = ivec3(0);
    for (int corner = 0; corner < 8; ++corner) {
        vec3 sign = vec3(corner & 1, (corner >> 1) & 1, (corner >> 2) & 1) * 2.0 - 1.0;
        vec4 clip = toClip * vec4(boundsCenter.xyz + sign * boundsExtents.xyz, 1.0);
        // Depth runs from 0 to w in clip space.
        below += ivec3(lessThan(clip.xyz, vec3(-clip.w, -clip.w, 0.0)));
        above += ivec3(greaterThan(clip.xyz, vec3(clip.w)));
    }
    return any(equal(below, ivec3(8))) || any(equal(above, ivec3(8)));
}

void main() {
    uint slot = gl_GlobalInvocationID.x;
    if (slot >= count) {
        return;
    }
    mat4 world = matrices[slot];
    if (world[3][3] == 0.0 || OutsideView(viewProjection * world)) {
        return;
    }
    Variation variation = variations[slot];
    uint at = atomicAdd(instanceCount, 1u) * kDrawnFloats;
    mat4 rows = transpose(world);
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 4; ++i) drawn[at + row * 4 + i] = rows[row][i];
    }
    vec4 color = tint * variation.color;
    vec4 cell = variation.tilingOffset;
    vec4 place = vec4(cell.xy * placement.xy, cell.zw * placement.xy + placement.zw);
    for (int i = 0; i < 4; ++i) {
        drawn[at + 12 + i] = color[i];
        drawn[at + 16 + i] = place[i];
        drawn[at + 20 + i] = emissionAndInflation[i];
    }
    drawn[at + 24] = layer;
}
