/*
 * Checks that a handle reads as null once its object is gone, even when a new object has taken the
 * slot, and that handles convert between a class, its bases and an interface that is not itself
 * tracked. Plain structs on the heap and the stack stand in for engine objects, so no scene is
 * needed.
 */
#include "engine/scene/handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

namespace qv {
namespace {

struct NeverDefined;

struct Noisy {
    virtual ~Noisy() = default;
    virtual int Noise() const = 0;
};

struct Animal : Tracked {
    virtual ~Animal() = default;
};

struct Dog : Animal, Noisy {
    int Noise() const override { return 7; }
};

struct Cat : Animal {};

TEST(Handle, StaysNullWhenAnotherObjectTakesItsSlot) {
    auto first = std::make_unique<Cat>();
    const Handle<Cat> old = first.get();
    const std::unordered_set<Handle<Cat>> keys{old};
    first.reset();
    Cat second;
    const Handle fresh = second;

    // The rest proves something only if the slot was reused, so a different index ends the test
    // here.
    ASSERT_EQ(fresh.Id().index, old.Id().index);
    EXPECT_TRUE(old == nullptr);
    EXPECT_TRUE(fresh == &second);
    EXPECT_TRUE(keys.contains(old));
    EXPECT_FALSE(keys.contains(fresh));
    EXPECT_EQ(Tracked::FromHandleId(HandleId::Unpack(fresh.Id().Pack())), &second);
    EXPECT_EQ(Tracked::FromHandleId({123456789, 1}), nullptr);
    EXPECT_FALSE(Handle<NeverDefined>());
}

TEST(Handle, ConvertsToBasesAndInterfacesAndBack) {
    auto dog = std::make_unique<Dog>();
    const Handle<Animal> animal = Handle<Dog>(*dog);
    const Handle<const Noisy> noisy = dog.get();

    EXPECT_EQ(noisy->Noise(), 7);
    EXPECT_TRUE(noisy == animal);
    EXPECT_EQ(animal.As<Dog>().Get(), dog.get());
    EXPECT_FALSE(animal.As<Cat>());

    const Dog copy = *dog;
    dog.reset();
    EXPECT_FALSE(animal || noisy || animal.As<Dog>());
}

}  // namespace
}  // namespace qv
