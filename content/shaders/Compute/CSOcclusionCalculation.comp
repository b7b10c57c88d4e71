// The kernel CSOcclusionCalculationKernel decides for each instance slot whether the pass draws it and at which level of detail. The record of a slot holds in
// x and y whether the main and the shadow pass draw it, and in z its level. Empty and hidden slots hold the zero matrix.
layout(local_size_x = NUM_THREAD) in;

layout(std430, binding = 0) readonly buffer Matrices { mat4 transformMatrixData[]; };
layout(std430, binding = 1) writeonly buffer Records { vec4 instanceLODData[]; };

layout(location = 0) uniform mat4 mvpMatrix;
layout(location = 1) uniform vec4 boundsCenter;
layout(location = 2) uniform vec4 boundsExtents;
layout(location = 3) uniform vec4 cameraPos;
layout(location = 4) uniform uint instanceCount;
layout(location = 5) uniform float minDistance;
// Beyond it an instance takes the far level.
layout(location = 6) uniform float maxDistance;
layout(location = 7) uniform bool useHiZOcclusionCull;
layout(location = 8) uniform vec4 hiZTextureSize;
// Which of the two pass flags this pass sets.
layout(location = 9) uniform int lodTypeIndex;
// Conventional depth, 0 at the near clip, each level holding the farthest depth of the texels below it.
layout(binding = 14) uniform sampler2D hiZTexture;

// True when every texel that the box's rectangle covers holds something nearer than the box's nearest point.
bool Occluded(vec2 ndcMin, vec2 ndcMax, float nearest) {
    vec2 size = hiZTextureSize.xy;
    vec2 first = clamp(ndcMin * 0.5 + 0.5, 0.0, 1.0) * size;
    vec2 last = clamp(ndcMax * 0.5 + 0.5, 0.0, 1.0) * size;
    // The level at which the rectangle covers two texels at most each way; only levels below floor(log2(width)) are
    // filled.
    int filled = int(floor(log2(size.x)));
    int level = min(int(ceil(log2(max(max(last.x - first.x, last.y - first.y), 1.0)))), filled - 1);
    ivec2 top = textureSize(hiZTexture, level) - 1;
    ivec2 a = min(ivec2(first) >> level, top);
    ivec2 b = min(ivec2(min(last, size - 1.0)) >> level, top);
    float farthest = max(max(texelFetch(hiZTexture, a, level).r, texelFetch(hiZTexture, ivec2(b.x, a.y), level).r),
                         max(texelFetch(hiZTexture, ivec2(a.x, b.y), level).r, texelFetch(hiZTexture, b, level).r));
    return nearest > farthest;
}

// The clip planes as functions that are negative outside: left, bottom and far, then right, top and near. Depth runs
// from w at the near clip to 0 at the far one.
vec3 InsideLow(vec4 clip) {
    return vec3(clip.x + clip.w, clip.y + clip.w, clip.z);
}
vec3 InsideHigh(vec4 clip) {
    return vec3(clip.w - clip.x, clip.w - clip.y, clip.w - clip.z);
}

// Whether the pass draws the box of an instance, given by its centre and its three half axes in clip space. The
// planes are linear, so their largest value over the box's corners is the centre's plus the half axes' sizes: no
// corner need be worked out unless the depth pyramid is asked.
bool Drawn(vec4 centre, vec4 x, vec4 y, vec4 z) {
    vec3 low = InsideLow(centre) + abs(InsideLow(x)) + abs(InsideLow(y)) + abs(InsideLow(z));
    vec3 high = InsideHigh(centre) + abs(InsideHigh(x)) + abs(InsideHigh(y)) + abs(InsideHigh(z));
    if (any(lessThan(low, vec3(0.0))) || any(lessThan(high, vec3(0.0)))) {
        return false;
    }
    // A box that reaches behind the camera has no rectangle on the screen to test.
    if (!useHiZOcclusionCull || centre.w - abs(x.w) - abs(y.w) - abs(z.w) <= 0.0) {
        return true;
    }
    vec3 ndcMin = vec3(1e30);
    vec3 ndcMax = vec3(-1e30);
    for (int corner = 0; corner < 8; ++corner) {
        vec3 sign = vec3(corner & 1, (corner >> 1) & 1, (corner >> 2) & 1) * 2.0 - 1.0;
        vec4 clip = centre + sign.x * x + sign.y * y + sign.z * z;
        vec3 ndc = clip.xyz / clip.w;
        ndcMin = min(ndcMin, ndc);
        ndcMax = max(ndcMax, ndc);
    }
    return !Occluded(ndcMin.xy, ndcMax.xy, 1.0 - min(ndcMax.z, 1.0));
}

void main() {
    uint slot = gl_GlobalInvocationID.x;
    if (slot >= instanceCount) {
        return;
    }
    mat4 world = transformMatrixData[slot];
    vec4 centre = world * vec4(boundsCenter.xyz, 1.0);
    float distance = length(centre.xyz - cameraPos.xyz);
    bool drawn = world[3][3] != 0.0 && distance >= minDistance &&
                 Drawn(mvpMatrix * centre, mvpMatrix * (world[0] * boundsExtents.x),
                       mvpMatrix * (world[1] * boundsExtents.y), mvpMatrix * (world[2] * boundsExtents.z));
    vec4 record = vec4(0.0, 0.0, distance > maxDistance ? 1.0 : 0.0, 0.0);
    record[lodTypeIndex] = drawn ? 1.0 : 0.0;
    instanceLODData[slot] = record;
}
