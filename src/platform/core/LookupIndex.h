#pragma once
// LookupIndex: the world's tables for finding objects by name and tag and components by type,
// so that a look-up visits only the candidates it could return, not every object. Each table
// keeps every object (templates, dormant, other scenes: the query filters) in creation order, so
// "the first" found is the same object a scan in creation order would find. Entries of destroyed
// objects and components stay until prune() (run before the world frees them); queries skip them.
#include <cstdint>
#include <deque>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kv {

class Component;
class GameObject;

class LookupIndex {
public:
    /// A component with its place in creation order: its owner's, then its attach order.
    struct Entry {
        Component* component;
        uint64_t owner_serial;
        uint64_t serial;
        bool operator<(const Entry& o) const {
            return owner_serial != o.owner_serial ? owner_serial < o.owner_serial
                                                  : serial < o.serial;
        }
    };
    /// Every component of one exact type.
    struct TypeBucket {
        std::type_index type;
        std::vector<Entry> entries;
    };
    /// Tells whether a component is of the type a query asks for (a base type included).
    using IsA = bool (*)(const Component*);

    void add_object(GameObject* go);
    void add_component(Component* c, uint64_t serial);
    /// Marks the lists that hold a newly destroyed object (its name, tag and transform) or
    /// component, for the next prune.
    void destroyed(GameObject* go);
    void destroyed(Component* c);
    /// Moves an object between name (or tag) lists after its name (tag) changed.
    void renamed(GameObject* go, const std::string& old_name);
    void retagged(GameObject* go, const std::string& old_tag);
    /// Drops destroyed objects and components (both still allocated) from every table.
    void prune();
    void clear();

    /// Objects with this name (or tag) in creation order, or null when none was ever indexed.
    const std::vector<GameObject*>* named(const std::string& name) const;
    const std::vector<GameObject*>* tagged(const std::string& tag) const;
    /// The buckets of every exact type that `is_a` accepts; `key` names the asked type.
    const std::vector<const TypeBucket*>& buckets_of(std::type_index key, IsA is_a);

private:
    using ObjectLists = std::unordered_map<std::string, std::vector<GameObject*>>;
    static void insert(std::vector<GameObject*>& list, GameObject* go);
    static void erase(ObjectLists& lists, const std::string& key, GameObject* go);
    // Which buckets an asked type accepts, tested once per bucket (on one of its components).
    struct Query {
        size_t seen = 0;  // buckets [0, seen) are tested or waiting in `untested`
        std::vector<size_t> untested;  // buckets that were empty when last looked at
        std::vector<const TypeBucket*> accepted;
    };

    ObjectLists by_name_;
    ObjectLists by_tag_;
    std::deque<TypeBucket> buckets_;  // never shrinks: a bucket's index stays its id
    std::unordered_map<std::type_index, size_t> bucket_of_type_;
    std::unordered_map<std::type_index, Query> queries_;
    // Lists that hold a destroyed entry since the last prune (map values do not move).
    std::vector<std::vector<GameObject*>*> dirty_lists_;
    std::vector<size_t> dirty_buckets_;
};

}  // namespace kv
