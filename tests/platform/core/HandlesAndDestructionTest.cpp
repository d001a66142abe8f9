/*
 * These tests pin down when an object's life takes effect and what a Transform reports. Most load
 * a small JSON scene into a SceneHarness or create objects in its world, act on that world, then
 * read the outcome through Ref handles, look-ups and the call list a Probe keeps. Destruction has
 * two stages: destroy() hides an object and nulls its handles at once, and the step() that ends
 * the frame frees it. The later tests compare Transform's answers with a pose worked out afresh
 * from the local values, or with the same pose set by other setters.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "support/SceneHarness.h"

#include <functional>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

using namespace kv;

namespace {
void reg(Registry&) {
    register_probe();
}

// The reference from a to b points forward to an object listed later, so a load must resolve
// references after it has made the objects. The child b1 is there so that destroying b takes two
// objects away.
const char* kTwoObjects = R"({"objects": [
  {"id": "a", "name": "A", "components": [{"type": "Probe", "fields": {"target": {"ref": "b"}}}]},
  {"id": "b", "name": "B", "tag": "Thing", "children": [{"id": "b1", "name": "B1"}]}
]})";
}  // namespace

TEST(Handles, ReadNullAtOnceAfterDestroyAndStayNullAfterFlush) {
    SceneHarness h(reg);
    ASSERT_TRUE(h.load_text(kTwoObjects)) << h.last_error();
    Probe* a = h.get<Probe>("a");
    Ref<GameObject> b = h.object("b");
    Ref<GameObject> b1 = h.object("b1");
    ASSERT_TRUE(a->target);
    // The count still includes objects waiting to be freed. It therefore stays the same right
    // after destroy() and drops by 2, for b and b1, once step() has run.
    const size_t before = h.world().object_count();
    h.world().destroy(b.get());
    // Gone for game code at once, children included, but memory is freed only at frame end.
    EXPECT_FALSE(a->target);
    EXPECT_FALSE(b1);
    EXPECT_EQ(h.world().object_count(), before);
    EXPECT_EQ(GameObject::find_with_tag("Thing"), nullptr);
    h.step();
    EXPECT_EQ(h.world().object_count(), before - 2);
    EXPECT_FALSE(a->target);
    // A new object reusing the freed slot must not revive the old handle.
    h.world().create_object("New");
    // Two objects were freed, so two are made, to give both slots a chance of being taken again.
    h.world().create_object("New2");
    EXPECT_FALSE(a->target);
}

// Two worlds hand out the same slots and generations; a handle names its world, so one taken in
// world A reaches A's object only, and reads null once A is gone, even while world B (or a later
// world in A's place) holds an object at the very same slot and generation.
TEST(Handles, NeverResolveInAnotherWorld) {
    auto a = std::make_unique<World>();
    a->make_current();
    GameObject* in_a = a->create_object("InA");
    Ref<GameObject> ref_a = in_a;

    World b;
    b.make_current();
    GameObject* twin = nullptr;
    // Looks for an object in B whose slot and generation both equal those of in_a, stopping at the
    // first match. Without such a twin the checks below would prove nothing about the world part
    // of a handle, hence the ASSERT after the loop.
    for (int i = 0; i < 8 && !twin; ++i) {
        GameObject* go = b.create_object("InB");
        if (go->slot() == in_a->slot() && go->generation() == in_a->generation()) twin = go;
    }
    ASSERT_NE(twin, nullptr) << "world B never reused world A's slot and generation";
    EXPECT_NE(twin->world_id(), in_a->world_id());
    // B is the current world at this point, so the handle must resolve through the world it names
    // and not through the current one.
    EXPECT_EQ(ref_a.get(), in_a);
    Ref<GameObject> ref_b = twin;
    EXPECT_NE(ref_a, ref_b);
    EXPECT_EQ(ref_b.get(), twin);

    // Frees world A with its objects. From here in_a dangles, and only ref_a may still be asked
    // about it.
    a.reset();
    EXPECT_FALSE(ref_a);
    EXPECT_EQ(ref_a.pending_object(), nullptr);
    // A world made later takes A's place in the list of worlds, with a new generation.
    World c;
    c.make_current();
    // As many objects as the search in B was allowed, so that the slot ref_a names is likely to be
    // filled again in this world.
    for (int i = 0; i < 8; ++i) c.create_object("InC");
    EXPECT_FALSE(ref_a);
    EXPECT_EQ(ref_b.get(), twin);
}

TEST(Handles, SceneLoadNullsSceneObjectsAndKeepsSurvivors) {
    SceneHarness h(reg);
    ASSERT_TRUE(h.load_text(kTwoObjects)) << h.last_error();
    Ref<GameObject> a = h.object("a");
    Ref<GameObject> b = h.object("b");
    // Must come before replace_scene(), which takes away whatever has not been marked as a
    // survivor.
    h.world().dont_destroy_on_load(b.get());
    h.world().replace_scene("Next");
    EXPECT_FALSE(a);
    // An ASSERT because the next line would also pass with nulls on both sides: a lost b and a
    // failed look-up compare equal.
    ASSERT_TRUE(b);
    EXPECT_EQ(GameObject::find_with_tag("Thing"), b.get());
}

TEST(Destruction, DestroyedBehaviourGetsNoMoreCallsAndDestroyHooksOnce) {
    SceneHarness h(reg);
    ASSERT_TRUE(h.load_text(kTwoObjects)) << h.last_error();
    Probe* a = h.get<Probe>("a");
    h.step(2);
    EXPECT_EQ(a->updates, 2);
    std::vector<std::string> seen;
    Ref<Probe> ra = a;
    h.world().destroy(a->game_object());
    // Copies the list while the Probe can still be read. The next step() would free it and leave
    // the raw pointer a dangling.
    seen = a->calls;  // still in memory until the frame ends
    h.world().destroy(a->game_object());
    // There is no "update" entry although two updates ran, since the Probe counts those in a field
    // of its own. The "destroy" entry is present before any step(), so the hooks run inside
    // destroy() itself.
    EXPECT_EQ(seen, (std::vector<std::string>{"awake", "enable", "start", "disable", "destroy"}));
    EXPECT_FALSE(ra);
}

TEST(Lifecycle, InactiveObjectsWakeOnlyWhenActivated) {
    SceneHarness h(reg);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "p", "name": "P", "active": false, "children": [
        {"id": "c", "name": "C", "components": [{"type": "Probe"}]}]}]})"))
        << h.last_error();
    EXPECT_EQ(GameObject::find("C"), nullptr);  // look-ups skip inactive objects
    EXPECT_EQ(GameObject::find_object_of_type<Probe>(), nullptr);
    GameObject* p = nullptr;
    // This walk visits inactive objects too, which makes it the way to reach p while the look-ups
    // above answer null.
    h.world().for_each_loaded_object([&](GameObject* g) {
        if (g->file_id() == "p") p = g;
    });
    ASSERT_NE(p, nullptr);
    // The argument true lets the search include inactive objects. C is active itself but hidden by
    // its parent.
    Probe* probe = p->get_component_in_children<Probe>(true);
    ASSERT_NE(probe, nullptr);
    h.step();
    EXPECT_TRUE(probe->calls.empty());
    // Only the parent is switched on, yet the Probe on its child must wake, because what counts is
    // the activity of the whole chain of parents.
    p->set_active(true);
    h.step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"awake", "enable", "start"}));
    p->set_active(false);
    EXPECT_EQ(probe->calls.back(), "disable");
    // The count is saved after deactivation and compared with itself three frames later, so the
    // test does not depend on how many updates ran before.
    const int updates = probe->updates;
    h.step(3);
    EXPECT_EQ(probe->updates, updates);
}

TEST(Instantiate, RemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    SceneHarness h(reg);
    // The scene covers each kind of link: down to a child, up to the root, out to an unrelated
    // object, and a list that mixes inside and outside. The fields name objects by id, and "peer"
    // resolves to the Probe on the named object.
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "outside", "name": "Outside"},
      {"id": "root", "name": "Root", "position": [1, 0, 0], "components": [{"type": "Probe", "fields": {
          "target": {"ref": "child"}, "peer": {"ref": "child"}, "number": 7,
          "items": [{"ref": "child"}, {"ref": "outside"}]}}],
       "children": [{"id": "child", "name": "Child", "position": [0, 2, 0],
          "components": [{"type": "Probe", "fields": {"target": {"ref": "outside"}, "peer": {"ref": "root"}}}]}]}
    ]})"))
        << h.last_error();
    GameObject* root = h.object("root");
    // The given position replaces the root's own (1, 0, 0) and is not added to it, so x below is
    // 10 and not 11. The rotation is the identity.
    GameObject* copy = h.world().instantiate(root, Vec3(10, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    Probe* p = copy->get_component<Probe>();
    GameObject* copy_child = copy->transform()->child(0)->game_object();
    EXPECT_EQ(p->number, 7);
    EXPECT_EQ(p->target.get(), copy_child);
    EXPECT_EQ(p->peer.get(), copy_child->get_component<Probe>());
    ASSERT_EQ(p->items.size(), 2u);
    // List items are remapped one by one: the first points into the copied tree and moves to the
    // copy's child, while the second points outside and stays as it was.
    EXPECT_EQ(p->items[0].get(), copy_child);
    EXPECT_EQ(p->items[1].get(), h.object("outside"));
    Probe* cp = copy_child->get_component<Probe>();
    EXPECT_EQ(cp->target.get(), h.object("outside"));
    EXPECT_EQ(cp->peer.get(), p);
    EXPECT_FLOAT_EQ(copy->transform()->position().x, 10.0f);
    // The child keeps its local (0, 2, 0). Under a copy at (10, 0, 0) without rotation, its world
    // y is 2.
    EXPECT_FLOAT_EQ(copy_child->transform()->position().y, 2.0f);
    // The copy is live at once: it woke and will start with the next frame.
    EXPECT_EQ(p->calls, (std::vector<std::string>{"awake", "enable"}));
}

TEST(Transform, ReparentKeepsWorldPoseOrLocalPose) {
    SceneHarness h(reg);
    GameObject* parent = h.world().create_object("P");
    GameObject* child = h.world().create_object("C");
    parent->transform()->set_position(Vec3(5, 0, 0));
    parent->transform()->set_euler_angles(Vec3(0, 90, 0));
    child->transform()->set_position(Vec3(1, 2, 3));
    // With true the world pose stays and the local one is worked out anew. The offset from the
    // parent is (1,2,3) - (5,0,0) = (-4,2,3), and undoing the 90 degree turn about y gives a local
    // position of (-3,2,-4).
    child->transform()->set_parent(parent->transform(), true);
    const Vec3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    GameObject* other = h.world().create_object("O");
    other->transform()->set_local_position(Vec3(0, 0, 1));
    other->transform()->set_parent(parent->transform(), false);
    // Local (0,0,1) under a parent turned 90 degrees about y lands at +x.
    EXPECT_NEAR(other->transform()->position().x, 6, 1e-4);
    EXPECT_NEAR(parent->transform()->forward().x, 1, 1e-4);
    const Vec3 e = parent->transform()->euler_angles();
    EXPECT_NEAR(e.y, 90, 1e-3);
}

namespace {
// The world pose worked out from the locals alone, the way the transform itself once did it.
Mat4 fresh_world(const Transform* t) {
    // The local matrix scales first, then rotates, then translates, and a parent's matrix goes on
    // the left. The test compares with exact equality, so a different grouping of these products
    // could fail through rounding alone.
    const Mat4 m = glm::translate(Mat4(1.0f), t->local_position()) *
                   glm::mat4_cast(t->local_rotation()) * glm::scale(Mat4(1.0f), t->local_scale());
    return t->parent() ? fresh_world(t->parent()) * m : m;
}
// Multiplies the rotations alone and does not take them out of the matrix, so uneven scales along
// the chain have no influence on the result.
Quat fresh_rotation(const Transform* t) {
    return t->parent() ? fresh_rotation(t->parent()) * t->local_rotation() : t->local_rotation();
}
}  // namespace

TEST(Transform, TheWorldPoseFollowsEveryChangeOfItselfOrAnyParent) {
    SceneHarness h(reg);
    Transform* a = h.world().create_object("A")->transform();
    Transform* b = h.world().create_object("B")->transform();
    Transform* mid = h.world().create_object("Mid")->transform();
    Transform* leaf = h.world().create_object("Leaf")->transform();
    // Builds the chain a, mid, leaf, and leaves b as a separate root for mid to move under later.
    mid->set_parent(a, false);
    leaf->set_parent(mid, false);
    leaf->set_local_position(Vec3(0, 1, 2));
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes build on each other, so their order matters. For instance, "the old root moves
    // and carries nothing" holds only because mid has gone under b just before.
    const Change changes[] = {
        {"the root moves", [&] { a->set_position(Vec3(3, 0, -1)); }},
        {"the middle turns", [&] { mid->set_local_euler_angles(Vec3(0, 30, 10)); }},
        {"the root grows", [&] { a->set_local_scale(Vec3(2, 1, 0.5f)); }},
        {"the leaf turns in the world", [&] { leaf->set_rotation(Quat(0.5f, 0.5f, 0.5f, 0.5f)); }},
        {"the middle takes a whole local pose",
         [&] { mid->set_local_pose(Vec3(1, -2, 0.5f), Quat(0.9f, 0.1f, 0.3f, 0.0f), Vec3(1, 3, 1)); }},
        {"the middle is placed in the world at once",
         [&] { mid->set_pose(Vec3(-1, 4, 2), Quat(0.2f, 0.7f, 0.1f, 0.6f)); }},
        {"the middle goes under another root", [&] { mid->set_parent(b, true); }},
        {"that root moves", [&] { b->set_local_position(Vec3(-4, 2, 0)); }},
        {"the old root moves and carries nothing", [&] { a->set_position(Vec3(9, 9, 9)); }},
        {"the leaf keeps its local pose under the root", [&] { leaf->set_parent(a, false); }},
        {"the leaf is let go", [&] { leaf->set_parent(nullptr, true); }},
    };
    for (const Change& c : changes) {
        // Read first, so a remembered pose that missed the change would show.
        for (Transform* t : {a, b, mid, leaf}) (void)t->position(), (void)t->rotation();
        c.make();
        // All four are checked after each change, including those it should not touch, so a pose
        // wrongly updated shows as well as one left stale.
        for (Transform* t : {a, b, mid, leaf}) {
            EXPECT_EQ(t->local_to_world(), fresh_world(t)) << c.what << ": " << t->game_object()->name();
            EXPECT_EQ(t->rotation(), fresh_rotation(t)) << c.what << ": " << t->game_object()->name();
        }
    }
}

// The pose setters that change several parts at once must leave exactly what the one-part
// setters leave, so that switching a caller over changes no run.
TEST(Transform, APoseSetAtOnceEqualsItsPartsSetOneByOne) {
    SceneHarness h(reg);
    Transform* parent = h.world().create_object("Parent")->transform();
    // The parent is moved, turned and unevenly scaled, so turning a world pose into a local one
    // takes real work in the second pass.
    parent->set_local_pose(Vec3(2, -1, 3), Quat(0.8f, 0.2f, -0.4f, 0.1f), Vec3(1.5f, 0.5f, 2));
    const Vec3 p(0.3f, 7, -2.5f), s(0.7f, 1, 1.25f);
    const Quat q(0.1f, 0.9f, -0.2f, 0.35f);  // not of unit length, as callers may pass
    // The first pass tests roots and the second children of parent. The cast gives both list
    // entries the same type, which the loop needs.
    for (Transform* under : {static_cast<Transform*>(nullptr), parent}) {
        Transform* one = h.world().create_object("One")->transform();
        Transform* all = h.world().create_object("All")->transform();
        one->set_parent(under, false);
        all->set_parent(under, false);
        one->set_position(p);
        one->set_rotation(q);
        all->set_pose(p, q);
        EXPECT_EQ(all->local_position(), one->local_position()) << (under ? "child" : "root");
        EXPECT_EQ(all->local_rotation(), one->local_rotation()) << (under ? "child" : "root");
        // These three calls overwrite position, rotation and scale, so nothing from the world-pose
        // comparison above carries over.
        one->set_local_position(p);
        one->set_local_rotation(q);
        one->set_local_scale(s);
        all->set_local_pose(p, q, s);
        EXPECT_EQ(all->local_position(), one->local_position()) << (under ? "child" : "root");
        EXPECT_EQ(all->local_rotation(), one->local_rotation()) << (under ? "child" : "root");
        EXPECT_EQ(all->local_scale(), one->local_scale()) << (under ? "child" : "root");
        EXPECT_EQ(all->local_to_world(), one->local_to_world()) << (under ? "child" : "root");
    }
}
