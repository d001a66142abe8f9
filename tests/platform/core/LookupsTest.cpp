// The world's look-ups go through indexes; these tests hold them to what a scan of every object
// in creation order answers, through every change that can move an object in or out of a list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

using namespace kv;

namespace {
// Wheel and Door share the base Part, so a look-up by Part must return both kinds, while Other
// must stay out of it.
struct Part : Component {};
struct Wheel : Part {};
struct Door : Part {};
struct Other : Component {};

// What the look-ups answered before they had indexes: every loaded object in creation order.
std::vector<GameObject*> scan(World& w, const std::function<bool(GameObject*)>& want) {
    // The walk also hands over inactive objects, so activity is tested here. Creation order is
    // kept, which makes the first entry the answer expected of the look-ups that return a single
    // object.
    std::vector<GameObject*> out;
    w.for_each_loaded_object([&](GameObject* go) {
        if (go->active_in_hierarchy() && want(go)) out.push_back(go);
    });
    return out;
}

template <typename T>
std::vector<T*> scan_type(World& w) {
    // Sorted by object first and by attach order within an object. A Door on an older object
    // therefore precedes a Wheel on a newer one, even if the Wheel was attached earlier.
    std::vector<T*> out;
    for (GameObject* go : scan(w, [](GameObject*) { return true; }))
        for (T* t : go->get_components<T>()) out.push_back(t);
    return out;
}

// Whether the object and every parent are active, walked afresh.
bool walked_active(const GameObject* go) {
    // Starts at the object itself and stops at the first inactive link. It reads only the objects'
    // own flags, so it can serve as a check on active_in_hierarchy().
    for (const Transform* t = go->transform(); t; t = t->parent())
        if (!t->game_object()->active_self()) return false;
    return true;
}

// Every look-up of the test's names, tags and types, indexed and scanned, must agree, and so
// must each object's kept activity with a walk up its parents.
void expect_same_as_scan(World& w, const std::string& step) {
    SCOPED_TRACE(step);
    w.for_each_loaded_object([](GameObject* go) {
        EXPECT_EQ(go->active_in_hierarchy(), walked_active(go)) << go->name();
    });
    // Some of these names exist only after certain steps, or never become visible, so the null
    // answer is tested along with the hits. The static look-ups take no world, so w must be the
    // current one.
    for (const std::string name : {"car", "wheel", "door", "ghost", "renamed"}) {
        const auto s = scan(w, [&](GameObject* go) { return go->name() == name; });
        EXPECT_EQ(GameObject::find(name), s.empty() ? nullptr : s.front()) << name;
    }
    for (const std::string tag : {"Player", "Untagged", "Note"}) {
        const auto s = scan(w, [&](GameObject* go) { return go->tag() == tag; });
        // Comparing whole vectors checks the order as well as the members.
        EXPECT_EQ(GameObject::find_all_with_tag(tag), s) << tag;
        EXPECT_EQ(GameObject::find_with_tag(tag), s.empty() ? nullptr : s.front()) << tag;
    }
    const auto parts = scan_type<Part>(w);
    EXPECT_EQ(GameObject::find_objects_of_type<Part>(), parts);
    EXPECT_EQ(GameObject::find_object_of_type<Part>(), parts.empty() ? nullptr : parts.front());
    EXPECT_EQ(GameObject::find_objects_of_type<Wheel>(), scan_type<Wheel>(w));
    EXPECT_EQ(GameObject::find_objects_of_type<Other>(), scan_type<Other>(w));
    // Each object has a Transform, so this comparison covers all active objects, whatever else
    // they carry.
    EXPECT_EQ(GameObject::find_objects_of_type<Transform>(), scan_type<Transform>(w));
}

class Lookups : public ::testing::Test {
protected:
    Lookups() {
        // Registered, so that copies carry them.
        world.types().add_plain<Wheel>("LookupsTest.Wheel");
        world.types().add_plain<Door>("LookupsTest.Door");
        world.types().add_plain<Other>("LookupsTest.Other");
        // Needed before the tests run, because GameObject's static look-ups name no world and the
        // checks expect them to answer for this one.
        world.make_current();
    }
    // A car with two wheels and a door under it, tagged Player.
    GameObject* make_car(const std::string& name = "car") {
        // The creation order is the car and then its two wheels, and the tests rely on child(0)
        // being the first wheel. The door is a component on the car itself, while the wheels are
        // objects of their own.
        GameObject* car = world.create_object(name);
        car->set_tag("Player");
        car->add_component<Door>();
        for (int i = 0; i < 2; ++i) {
            GameObject* w = world.create_object("wheel");
            w->add_component<Wheel>();
            w->transform()->set_parent(car->transform(), false);
        }
        return car;
    }
    World world;
};
}  // namespace

TEST_F(Lookups, AnswerAsAScanInCreationOrderThroughEveryChange) {
    GameObject* a = make_car();
    GameObject* b = make_car();
    GameObject* loose = world.create_object("door");
    loose->add_component<Door>();
    loose->add_component<Wheel>();  // one object with two kinds: attach order counts
    expect_same_as_scan(world, "made");

    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    // Declared ahead of the steps because they capture it by reference: "instantiated" fills it,
    // and the later steps that use it must come after that one.
    GameObject* copy = nullptr;
    const std::vector<Step> steps = {
        {"a component added to the oldest object comes first of its kind",
         [&] { a->add_component<Wheel>(); }},
        {"a type never seen before", [&] { b->add_component<Other>(); }},
        {"hidden", [&] { a->set_active(false); }},
        {"a child hidden", [&] { b->transform()->child(0)->game_object()->set_active(false); }},
        {"its parent hidden and shown around it",
         [&] {
             // The previous step hid this child. Showing it under a hidden parent changes only its
             // own flag, and it becomes active in the hierarchy when the parent is shown again.
             b->set_active(false);
             b->transform()->child(0)->game_object()->set_active(true);
             b->set_active(true);
         }},
        {"shown again", [&] { a->set_active(true); }},
        {"renamed", [&] { a->set_name("renamed"); }},
        {"renamed back behind a later one", [&] { a->set_name("car"); }},
        {"retagged", [&] { b->set_tag("Note"); }},
        {"instantiated", [&] { copy = world.instantiate(a); }},
        {"reparented under a hidden parent",
         [&] {
             // loose is never switched off itself. It drops out of the look-ups because its new
             // parent is hidden, and the next step brings it back by moving it to the root.
             a->set_active(false);
             loose->transform()->set_parent(a->transform(), true);
         }},
        {"moved back to the root", [&] { loose->transform()->set_parent(nullptr, true); }},
        {"destroyed, not yet freed", [&] { world.destroy(a); }},
        {"freed", [&] { world.flush_destroyed(); }},
        {"a component destroyed", [&] { world.destroy(copy->get_component<Door>()); }},
        {"and freed", [&] { world.flush_destroyed(); }},
        {"a copy's child renamed while its destruction is pending",
         [&] {
             // The copy and its children stay in memory until flush_destroyed(), so the rename
             // reaches an object that is still there but already gone for look-ups. It must not
             // bring that object back under its new name.
             world.destroy(copy);
             copy->transform()->child(0)->game_object()->set_name("ghost");
             world.flush_destroyed();
         }},
    };
    // Each step starts from the state the one before it left, and the comparison runs after each,
    // so a failure names the first change that broke an index.
    for (const Step& s : steps) {
        s.apply();
        expect_same_as_scan(world, s.what);
    }
    EXPECT_EQ(GameObject::find("ghost"), nullptr);
}

TEST_F(Lookups, SurvivorsStayFoundAcrossSceneLoadsAndTheOldSceneIsGone) {
    GameObject* keeper = make_car("car");
    world.dont_destroy_on_load(keeper);
    GameObject* old = make_car("car");
    // Fetched after the mark was set on keeper alone, to show that the mark reaches the children.
    GameObject* child = keeper->transform()->child(0)->game_object();
    EXPECT_EQ(child->scene_id(), World::kSurvivors) << "a survivor's subtree survives with it";
    expect_same_as_scan(world, "before the load");

    // Frees the second car, which has the same name and tag as the keeper, so the exact answers
    // below also show that no entry of it is left.
    world.replace_scene("Next");
    (void)old;  // freed by the load
    EXPECT_EQ(GameObject::find("car"), keeper);
    EXPECT_EQ(GameObject::find_all_with_tag("Player"), std::vector<GameObject*>{keeper});
    expect_same_as_scan(world, "after the load");

    // A scene built beside the loaded one stays unseen until it is switched in.
    const int previous = world.begin_scene_build();
    // While a build is open, new objects go into the scene being built. The number returned by
    // begin_scene_build() has to be handed back to either commit or abort.
    GameObject* built = make_car("car");
    GameObject* only_built = world.create_object("door");
    EXPECT_EQ(GameObject::find("door"), nullptr);
    EXPECT_EQ(GameObject::find_all_with_tag("Player"), std::vector<GameObject*>{keeper});
    world.commit_scene_build(previous, "Built");
    EXPECT_EQ(GameObject::find("door"), only_built);
    EXPECT_EQ(GameObject::find("car"), keeper) << "the survivor was made first";
    // The keeper was made before the build, so it comes first although it belongs to the survivors
    // and not to the new scene.
    EXPECT_EQ(GameObject::find_all_with_tag("Player"), (std::vector<GameObject*>{keeper, built}));
    expect_same_as_scan(world, "after the build");

    // A build given up leaves nothing behind in the indexes.
    const int loaded = world.begin_scene_build();
    // Nothing else in this test has the name "ghost" or an Other component, so the look-ups after
    // the abort must come back empty.
    world.create_object("ghost")->add_component<Other>();
    world.abort_scene_build(loaded);
    EXPECT_EQ(GameObject::find("ghost"), nullptr);
    EXPECT_TRUE(GameObject::find_objects_of_type<Other>().empty());
    expect_same_as_scan(world, "after the aborted build");
}

TEST_F(Lookups, AnObjectsSceneIsItsRootsWhereverItMoves) {
    GameObject* survivor = world.create_object("keeper");
    world.dont_destroy_on_load(survivor);
    // Noted before the moves, so the car's return to its own scene can be checked after it has
    // counted as a survivor.
    const int scene = world.active_scene();
    GameObject* car = make_car();
    GameObject* wheel = car->transform()->child(0)->game_object();
    EXPECT_EQ(wheel->scene_id(), scene);

    car->transform()->set_parent(survivor->transform(), true);
    EXPECT_EQ(car->scene_id(), World::kSurvivors);
    EXPECT_EQ(wheel->scene_id(), World::kSurvivors) << "a grandchild follows its new root";
    expect_same_as_scan(world, "under the survivor");

    // Taken off the survivor, it is an object of the scene it was made in again.
    car->transform()->set_parent(nullptr, true);
    EXPECT_EQ(car->scene_id(), scene);
    EXPECT_EQ(wheel->scene_id(), scene);

    // Takes one wheel away from the car, which is back in the ordinary scene. The load then
    // removes the car with its second wheel and leaves this one.
    wheel->transform()->set_parent(survivor->transform(), true);
    world.replace_scene("Next");
    EXPECT_EQ(GameObject::find_objects_of_type<Wheel>(), std::vector<Wheel*>{wheel->get_component<Wheel>()})
        << "only the wheel moved to the survivor outlives the load";
    EXPECT_EQ(GameObject::find("car"), nullptr);
    expect_same_as_scan(world, "after the load");

    // A copy made under a parent belongs to the parent's scene.
    GameObject* copy = world.instantiate(wheel, survivor->transform());
    EXPECT_EQ(copy->scene_id(), World::kSurvivors);
    // The copy was made last, so creation order puts it at the back of the list.
    EXPECT_EQ(GameObject::find_objects_of_type<Wheel>().back(), copy->get_component<Wheel>());
    expect_same_as_scan(world, "a copy under the survivor");
}

TEST_F(Lookups, TheEpochMovesWhenAnAnswerCanChangeAndOnlyThen) {
    GameObject* car = make_car();
    const uint64_t e0 = world.lookup_epoch();
    // Setting the value an object already has must not count as a change, nor may moving it or
    // looking it up, since no answer depends on those.
    car->set_active(true);  // no change
    car->set_name("car");
    car->set_tag("Player");
    car->transform()->set_local_position(Vec3(1, 2, 3));
    (void)GameObject::find("car");
    EXPECT_EQ(world.lookup_epoch(), e0);

    // The car stays hidden from the first change on, so the epoch must also move for a rename or
    // new tag on an inactive object. In "moved" the wheel leaves its hidden parent and becomes
    // visible again. After "destroyed" the car is only pending, and the scene change must come
    // last because it ends the car's life.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"hidden", [&] { car->set_active(false); }},
        {"renamed", [&] { car->set_name("van"); }},
        {"retagged", [&] { car->set_tag("Note"); }},
        {"made", [&] { world.create_object("x"); }},
        {"component", [&] { car->add_component<Other>(); }},
        {"moved", [&] { car->transform()->child(0)->set_parent(nullptr, true); }},
        {"destroyed", [&] { world.destroy(car); }},
        {"scene", [&] { world.replace_scene("Next"); }},
    };
    for (const auto& [what, change] : changes) {
        const uint64_t before = world.lookup_epoch();
        change();
        EXPECT_NE(world.lookup_epoch(), before) << what;
    }
    World other;  // another world never starts at a value this one had
    // The comparison is with the epoch after all the changes above, so an answer remembered under
    // a value from this world cannot pass for a current one in the new world.
    EXPECT_GT(other.lookup_epoch(), world.lookup_epoch());
    world.make_current();
}
