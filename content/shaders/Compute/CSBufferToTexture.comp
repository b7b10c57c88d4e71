// Copies the matrix and variations of each listed slot into the instance-data texture, where surface.vert reads
// them by instance number. Entry e takes column e % maxTextureSize of band e / maxTextureSize; a band has a row for
// each of the matrix's four rows and, in CSBufferToTextureKernel, three more for colour, tiling and offset, and the free values.
layout(local_size_x = NUM_THREAD) in;

struct Variation {
    vec4 color;
    vec4 tilingOffset;
    vec4 addition;
};

layout(std430, binding = 0) readonly buffer Matrices { mat4 transformMatrixData[]; };
layout(std430, binding = 3) readonly buffer Listed { uint transformMatrixIndices[]; };
layout(std430, binding = 5) readonly buffer Arguments { uint argsBuffer[]; };
#ifndef CSBufferToTextureShadowKernel
layout(std430, binding = 6) readonly buffer Variations { Variation variationsBuffer[]; };
const int kRows = 7;
#else
const int kRows = 4;
#endif
layout(rgba32f, binding = 0) writeonly uniform image2D transformMatrixTexture;

// Where the listed count lies in the arguments.
layout(location = 10) uniform int argsBufferIndex;
layout(location = 11) uniform int maxTextureSize;

void main() {
    uint entry = gl_GlobalInvocationID.x;
    if (entry >= argsBuffer[argsBufferIndex]) {
        return;
    }
    uint slot = transformMatrixIndices[entry];
    ivec2 at = ivec2(int(entry) % maxTextureSize, int(entry) / maxTextureSize * kRows);
    mat4 rows = transpose(transformMatrixData[slot]);
    for (int row = 0; row < 4; ++row) {
        imageStore(transformMatrixTexture, at + ivec2(0, row), rows[row]);
    }
#ifndef CSBufferToTextureShadowKernel
    Variation variation = variationsBuffer[slot];
    imageStore(transformMatrixTexture, at + ivec2(0, 4), variation.color);
    imageStore(transformMatrixTexture, at + ivec2(0, 5), variation.tilingOffset);
    imageStore(transformMatrixTexture, at + ivec2(0, 6), variation.addition);
#endif
}
