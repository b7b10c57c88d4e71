// Lists the slots that the pass draws, one list for each level of detail, and counts each list. The kernel
// CSLODCalculationKernelLevel0 lists one level, CSLODCalculationKernelLevel1 two.
#ifdef CSLODCalculationKernelLevel1
#define LEVELS 2
#else
#define LEVELS 1
#endif
layout(local_size_x = NUM_THREAD) in;

layout(std430, binding = 1) readonly buffer Records { vec4 instanceLODData[]; };
// The element counters of the lists, one for each level.
layout(std430, binding = 2) buffer Counters { uint listedCount[]; };
layout(std430, binding = 3) writeonly buffer Level0 { uint transformMatrixIndices_LOD0[]; };
#if LEVELS > 1
layout(std430, binding = 4) writeonly buffer Level1 { uint transformMatrixIndices_LOD1[]; };
#endif

layout(location = 4) uniform uint instanceCount;
// 0 for the main pass, 1 for the shadow pass.
layout(location = 9) uniform int lodTypeIndex;

void main() {
    uint slot = gl_GlobalInvocationID.x;
    if (slot >= instanceCount) {
        return;
    }
    vec4 record = instanceLODData[slot];
    if (record[lodTypeIndex] == 0.0) {
        return;
    }
    int level = min(int(record.z), LEVELS - 1);
    uint at = atomicAdd(listedCount[level], 1u);
#if LEVELS > 1
    if (level == 1) {
        transformMatrixIndices_LOD1[at] = slot;
        return;
    }
#endif
    transformMatrixIndices_LOD0[at] = slot;
}
