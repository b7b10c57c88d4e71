// The two kernels of a depth pyramid. CSCopyTextureKernel writes one level of the source into a level of the destination, turning
// the camera's reversed depth (1 at the near clip) into conventional depth when isReserveZ is set. CSDownscaleTextureKernel halves
// the source, each texel keeping the farthest depth of the texels it covers; at an odd edge that is three of them.
layout(local_size_x = NUM_THREAD, local_size_y = NUM_THREAD) in;

layout(binding = 14) uniform sampler2D sourceTex;
layout(r32f, binding = 1) writeonly uniform image2D destinationTex;

layout(location = 0) uniform int sourceSizeX;
layout(location = 1) uniform int sourceSizeY;
layout(location = 2) uniform int destSizeX;
layout(location = 3) uniform int destSizeY;
layout(location = 4) uniform bool isReserveZ;
layout(location = 5) uniform int sourceMip;

void main() {
    ivec2 at = ivec2(gl_GlobalInvocationID.xy);
#ifdef CSCopyTextureKernel
    if (at.x >= sourceSizeX || at.y >= sourceSizeY) {
        return;
    }
    float depth = texelFetch(sourceTex, at, sourceMip).r;
    imageStore(destinationTex, at, vec4(isReserveZ ? 1.0 - depth : depth));
#else
    ivec2 destSize = ivec2(destSizeX, destSizeY);
    if (at.x >= destSize.x || at.y >= destSize.y) {
        return;
    }
    ivec2 sourceTop = ivec2(sourceSizeX, sourceSizeY) - 1;
    ivec2 first = min(at * 2, sourceTop);
    ivec2 last = mix(min(first + 1, sourceTop), sourceTop, equal(at, destSize - 1));
    float farthest = 0.0;
    for (int y = first.y; y <= last.y; ++y) {
        for (int x = first.x; x <= last.x; ++x) {
            farthest = max(farthest, texelFetch(sourceTex, ivec2(x, y), 0).r);
        }
    }
    imageStore(destinationTex, at, vec4(farthest));
#endif
}
