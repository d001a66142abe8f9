#include "platform/anim/AnimatorSystem.h"

#include <algorithm>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace kv {

namespace {
// A world's animators. Raw pointers are safe here: an animator removes itself before it is
// deleted, and the list outlives the world's objects.
struct Live {
    std::vector<Animator*> list;
};
std::vector<Animator*>& live() {
    return World::current().system_state<Live>().list;
}
}  // namespace

World* AnimatorSystem::add(Animator* a) {
    auto& l = live();
    if (std::find(l.begin(), l.end(), a) == l.end()) l.push_back(a);
    return &World::current();
}

void AnimatorSystem::remove(World* world, Animator* a) {
    if (!world) return;
    auto& l = world->system_state<Live>().list;
    l.erase(std::remove(l.begin(), l.end(), a), l.end());
}

int AnimatorSystem::count() {
    return int(live().size());
}

void AnimatorSystem::step(float dt) {
    auto& l = live();
    // Indexing and rereading size() keep the walk valid if advance() makes the vector grow.
    for (size_t i = 0; i < l.size(); ++i) {
        Animator* a = l[i];
        if (!a->is_destroyed() && a->is_active_and_enabled()) a->advance(dt);
    }
}

void register_anim_types(Registry& r) {
    r.add<Animator>("Animator");
}

}  // namespace kv
