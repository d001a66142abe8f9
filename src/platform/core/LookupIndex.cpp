/*
 * Keeps vectors of pointers sorted by creation serial, one for each name, tag and exact component
 * type, so that an object's place is found by binary search. Destruction only marks the lists
 * concerned, and prune() sweeps those later. The sweep reads through the stored pointers, so it
 * must run before the objects are freed. buckets_of() adds a cache on top that remembers which
 * type buckets each asked type accepts.
 */
#include "platform/core/LookupIndex.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/GameObject.h"

namespace kv {

namespace {
// Serials must be distinct and stay fixed while an object is indexed, or the binary searches would
// miss it.
bool by_serial(const GameObject* a, const GameObject* b) {
    return a->creation_serial() < b->creation_serial();
}

// A component also counts as gone when only its owner is destroyed.
bool gone(const Component* c) {
    return c->is_destroyed() || c->game_object()->is_destroyed();
}
}  // namespace

// With serials 3, 7 and 9 in the list, a renamed object with serial 5 goes before 7. Duplicates
// are not checked for, so an object must not be in the list already.
void LookupIndex::insert(std::vector<GameObject*>& list, GameObject* go) {
    // New objects come last in creation order; only a rename or retag lands in the middle.
    if (list.empty() || by_serial(list.back(), go))
        list.push_back(go);
    else
        list.insert(std::lower_bound(list.begin(), list.end(), go, by_serial), go);
}

void LookupIndex::erase(ObjectLists& lists, const std::string& key, GameObject* go) {
    auto it = lists.find(key);
    if (it == lists.end()) return;
    auto& list = it->second;
    auto at = std::lower_bound(list.begin(), list.end(), go, by_serial);
    // A list left empty stays in the map, which keeps pointers to it in dirty_lists_ valid.
    if (at != list.end() && *at == go) list.erase(at);
}

void LookupIndex::add_object(GameObject* go) {
    insert(by_name_[go->name()], go);
    insert(by_tag_[go->tag()], go);
}

void LookupIndex::add_component(Component* c, uint64_t serial) {
    const std::type_index type(typeid(*c));
    // buckets_.size() is the index the new bucket gets if the type is new.
    auto [it, fresh] = bucket_of_type_.try_emplace(type, buckets_.size());
    if (fresh) buckets_.push_back(TypeBucket{type, {}});
    auto& entries = buckets_[it->second].entries;
    const Entry e{c, c->game_object()->creation_serial(), serial};
    // A component attached late to an old object lands in the middle: with (owner 1, serial 10)
    // and (4, 11) stored, (1, 12) goes between them.
    if (entries.empty() || entries.back() < e)
        entries.push_back(e);
    else
        entries.insert(std::upper_bound(entries.begin(), entries.end(), e), e);
}

// The object must already carry its new name; old_name is what finds the list it leaves.
void LookupIndex::renamed(GameObject* go, const std::string& old_name) {
    erase(by_name_, old_name, go);
    auto& list = by_name_[go->name()];
    insert(list, go);
    // destroyed() marked the list of the old name, so the new one needs its own mark or prune()
    // would leave a dangling pointer in it.
    if (go->is_destroyed()) dirty_lists_.push_back(&list);
}

void LookupIndex::retagged(GameObject* go, const std::string& old_tag) {
    erase(by_tag_, old_tag, go);
    auto& list = by_tag_[go->tag()];
    insert(list, go);
    if (go->is_destroyed()) dirty_lists_.push_back(&list);
}

void LookupIndex::destroyed(GameObject* go) {
    if (auto it = by_name_.find(go->name()); it != by_name_.end())
        dirty_lists_.push_back(&it->second);
    if (auto it = by_tag_.find(go->tag()); it != by_tag_.end()) dirty_lists_.push_back(&it->second);
    if (Transform* t = go->transform()) destroyed(static_cast<Component*>(t));
}

void LookupIndex::destroyed(Component* c) {
    // Buckets are marked by index; a type that was never added has none.
    if (auto it = bucket_of_type_.find(std::type_index(typeid(*c))); it != bucket_of_type_.end())
        dirty_buckets_.push_back(it->second);
}

// remove_if keeps the order of what remains, so the lists stay sorted. Emptied buckets remain, as
// their indices are in use.
void LookupIndex::prune() {
    // A list named by several destroyed objects is swept once.
    std::sort(dirty_lists_.begin(), dirty_lists_.end());
    dirty_lists_.erase(std::unique(dirty_lists_.begin(), dirty_lists_.end()), dirty_lists_.end());
    for (auto* list : dirty_lists_)
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [](const GameObject* go) { return go->is_destroyed(); }),
                    list->end());
    dirty_lists_.clear();
    std::sort(dirty_buckets_.begin(), dirty_buckets_.end());
    dirty_buckets_.erase(std::unique(dirty_buckets_.begin(), dirty_buckets_.end()),
                         dirty_buckets_.end());
    for (size_t b : dirty_buckets_) {
        auto& entries = buckets_[b].entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& e) { return gone(e.component); }),
                      entries.end());
    }
    dirty_buckets_.clear();
}

void LookupIndex::clear() {
    by_name_.clear();
    by_tag_.clear();
    buckets_.clear();
    bucket_of_type_.clear();
    // Must go along with buckets_: the queries hold pointers into it and a count of it.
    queries_.clear();
    dirty_lists_.clear();
    dirty_buckets_.clear();
}

// The list may be empty, or hold destroyed objects until the next prune.
const std::vector<GameObject*>* LookupIndex::named(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : &it->second;
}

const std::vector<GameObject*>* LookupIndex::tagged(const std::string& tag) const {
    auto it = by_tag_.find(tag);
    return it == by_tag_.end() ? nullptr : &it->second;
}

const std::vector<const LookupIndex::TypeBucket*>& LookupIndex::buckets_of(std::type_index key,
                                                                          IsA is_a) {
    // Answers are cached by key, so a key must always come with the same is_a. A new query starts
    // with seen at 0 and looks at all buckets; later calls add only newer ones.
    Query& q = queries_[key];
    for (size_t i = q.seen; i < buckets_.size(); ++i) q.untested.push_back(i);
    q.seen = buckets_.size();
    // A type is tested on one of its components; a bucket that is empty now waits for one.
    for (size_t k = 0; k < q.untested.size();) {
        const TypeBucket& b = buckets_[q.untested[k]];
        if (b.entries.empty()) {
            ++k;
            continue;
        }
        // The pointer stays valid because push_back on a deque does not move its elements.
        if (is_a(b.entries.front().component)) q.accepted.push_back(&b);
        // The last index fills the gap, so k stays put to test it next. Buckets 0, 1, 2 are thus
        // tested as 0, 2, 1, and the accepted order is not bucket order.
        q.untested[k] = q.untested.back();
        q.untested.pop_back();
    }
    return q.accepted;
}

}  // namespace kv
