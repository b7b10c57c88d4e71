#include "engine/base/chunk_memory.h"
#include "engine/physics/physics_test.h"

namespace qv::physics {
namespace {

using ColliderMemoryTest = PhysicsTest;

/// Nodes and colliders of every class take their memory from the chunks, where each is freed alone, through the base
/// that its owner holds, and the chunks go back with the last of them.
TEST_F(ColliderMemoryTest, NodesAndCollidersOfEveryClassAreHeldAndGoBackAlone) {
    const size_t chunksBefore = ChunkMemory::ChunksMapped();
    const size_t heldBefore = ChunkMemory::BytesHeld();
    const CollisionMesh cube = CubeMesh();

    // A row of unit shapes along x, one of each class in turn; enough nodes for more than a chunk.
    constexpr int kCount = 12000;
    std::vector<Collider*> colliders;
    for (int i = 0; i < kCount; ++i) {
        const Vector3 at{static_cast<float>(3 * i), 0, 0};
        switch (i % 4) {
            case 0: colliders.push_back(&AddStatic<BoxCollider>(at)); break;
            case 1: colliders.push_back(&AddStatic<SphereCollider>(at)); break;
            case 2: colliders.push_back(&AddStatic<CapsuleCollider>(at, Vector3::One(), 0.5f, 1.0f)); break;
            default: colliders.push_back(&AddStatic<MeshCollider>(at, Vector3::One(), cube)); break;
        }
    }
    // What the chunks hold grows with them, whatever chunks earlier tests of this process left behind.
    if (!ChunkMemory::kFromHeapAlone) {
        EXPECT_GE(ChunkMemory::BytesHeld() - heldBefore, kCount * (sizeof(Node) + sizeof(SphereCollider)));
    }

    // Every other collider goes at once, and every third node with what it holds at the end of the frame.
    for (int i = 0; i < kCount; i += 2) colliders[i]->DestroyImmediate();
    for (int i = 0; i < kCount; i += 3) colliders[i]->GetNode().Destroy();
    test::StepFrames(1);
    TheWorld().Step(kStep);
    for (int i = 0; i < kCount; ++i) {
        const bool kept = i % 2 != 0 && i % 3 != 0;
        const Ray down{{static_cast<float>(3 * i), 5, 0}, {0, -1, 0}};
        const std::optional<Hit> hit = TheWorld().Raycast(down, 10);
        ASSERT_EQ(hit.has_value(), kept) << i;
        if (kept) ASSERT_EQ(hit->collider, colliders[i]) << i;
    }

    // Whatever the order in which its chunks empty, a size keeps at most one of them.
    Clear();
    test::StepFrames(1);
    EXPECT_LE(ChunkMemory::ChunksMapped(), chunksBefore + 6);
    if (!ChunkMemory::kFromHeapAlone) EXPECT_LE(ChunkMemory::BytesHeld(), heldBefore + 6 * size_t{4096});
}

}  // namespace
}  // namespace qv::physics
