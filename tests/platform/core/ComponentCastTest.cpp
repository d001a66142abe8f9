// A remembered cast must give what dynamic_cast gives, for every type a component can be: bases,
// types beside it, a base that sits at an offset in the object, and more types than the casts
// remember, asked in turns so that old answers are pushed out and worked out again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ComponentCast.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

using namespace kv;

namespace {

struct Shape : Component {};
struct Box : Shape {};
struct Ball : Shape {};
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
// Listener sits first, so the Component part (and so the pointer cast from) is at an offset.
struct Loud : Listener, Box {};
template <int N>
struct Many : Component {};

template <typename T>
void expect_same_as_dynamic_cast(const std::vector<std::unique_ptr<Component>>& all,
                                 const char* target) {
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < all.size(); ++i) {
            Component* c = all[i].get();
            EXPECT_EQ(component_cast<T>(c), dynamic_cast<T*>(c))
                << "to " << target << ", component " << i << ", round " << round;
        }
}

template <int... N>
void add_many(std::vector<std::unique_ptr<Component>>& all, std::integer_sequence<int, N...>) {
    (all.push_back(std::make_unique<Many<N>>()), ...);
}

TEST(ComponentCast, GivesWhatDynamicCastGivesForEveryTypeEvenPastWhatItRemembers) {
    std::vector<std::unique_ptr<Component>> all;
    all.push_back(std::make_unique<Box>());
    all.push_back(std::make_unique<Ball>());
    all.push_back(std::make_unique<Loud>());
    all.push_back(std::make_unique<Shape>());
    add_many(all, std::make_integer_sequence<int, 20>{});  // more types than are remembered
    all.push_back(std::make_unique<Loud>());  // a second object of a type seen before
    expect_same_as_dynamic_cast<Component>(all, "Component");
    expect_same_as_dynamic_cast<Shape>(all, "Shape");
    expect_same_as_dynamic_cast<Box>(all, "Box");
    expect_same_as_dynamic_cast<Ball>(all, "Ball");
    expect_same_as_dynamic_cast<Loud>(all, "Loud");
    expect_same_as_dynamic_cast<Listener>(all, "Listener (beside Component)");
    expect_same_as_dynamic_cast<Many<7>>(all, "one of many");
    EXPECT_EQ(component_cast<Shape>(static_cast<Component*>(nullptr)), nullptr);

    // The cast lands on the object's own Listener, not on one of another object.
    auto* loud = static_cast<Loud*>(static_cast<Box*>(all[2].get()));
    loud->heard = 7;
    EXPECT_EQ(component_cast<Listener>(all[2].get())->heard, 7);
    EXPECT_EQ(component_cast<Listener>(all.back().get())->heard, 0);
}

TEST(ComponentCast, GetComponentFindsTheFirstFittingComponentInAttachOrder) {
    World w;
    w.make_current();
    GameObject* go = w.create_object("probe");
    Ball* ball = go->add_component<Ball>();
    Box* box = go->add_component<Box>();
    go->add_component<Loud>();
    EXPECT_EQ(go->get_component<Shape>(), ball);
    EXPECT_EQ(go->get_component<Box>(), box) << "a Loud is a Box too, but comes later";
    EXPECT_EQ(go->get_components<Box>().size(), 2u);
    EXPECT_EQ(go->get_component<Many<3>>(), nullptr);
}

}  // namespace
