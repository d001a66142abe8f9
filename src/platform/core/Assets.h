#pragma once
// Assets: data files under assets/, named by path relative to that folder. A type T becomes a
// loadable asset by providing `static Result<std::shared_ptr<T>> load_asset(const std::string&
// file)`; a scene-set field of type std::shared_ptr<T> is then written as the asset's path.
// Resources ("Grounds/Ground6_Fly_Mat") are assets under assets/resources/ found by name.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/FieldTraits.h"
#include "platform/core/Result.h"
#include "platform/core/World.h"

namespace kv {

class Assets {
public:
    /// Sets the assets folder (the app sets it once at start).
    static void set_root(const std::string& dir);
    static const std::string& root();
    /// Data files past this size are refused unread.
    static constexpr uintmax_t kMaxFileBytes = uintmax_t(256) << 20;
    /// Full path of an asset; rejects absolute paths and "..", which scene data never needs.
    /// Every asset path of any kind goes through this one check.
    static Result<std::string> path(const std::string& relative);
    /// The same check against another assets folder (a renderer given its own root).
    static Result<std::string> path_under(const std::string& root, const std::string& relative);
    /// Full path of a resource by name: assets/resources/<name>.json, or <name> when it has an
    /// extension.
    static Result<std::string> resource_path(const std::string& name);
    /// Reads a whole file; anything but a regular file is refused with one line.
    static Result<std::string> read_text(const std::string& full_path);

    /// Loads (once per world, then cached) the asset of type T at a path relative to the assets
    /// folder.
    template <typename T>
    static Result<std::shared_ptr<T>> load(const std::string& relative) {
        auto& cache = cache_of<T>();
        auto it = cache.find(relative);
        if (it != cache.end()) return it->second;
        auto full = path(relative);
        if (!full) return Error{full.error()};
        auto r = T::load_asset(full.value());
        if (!r) return Error{r.error()};
        cache[relative] = r.value();
        return r.value();
    }
    /// The asset of type T already loaded from this path, or null: no load, no copy of the
    /// handle, for values read many times a frame.
    template <typename T>
    static const T* loaded(const std::string& relative) {
        auto& cache = cache_of<T>();
        auto it = cache.find(relative);
        return it == cache.end() ? nullptr : it->second.get();
    }
    /// Loads a resource by name (Resources.Load in the scene editor's terms).
    template <typename T>
    static Result<std::shared_ptr<T>> load_resource(const std::string& name) {
        auto full = resource_path(name);
        if (!full) return Error{full.error()};
        auto& cache = cache_of<T>();
        auto it = cache.find(full.value());
        if (it != cache.end()) return it->second;
        auto r = T::load_asset(full.value());
        if (!r) return Error{r.error()};
        cache[full.value()] = r.value();
        return r.value();
    }
    /// Drops every cached asset of type T of the current world (tests).
    template <typename T>
    static void clear_cache() {
        cache_of<T>().clear();
    }

private:
    // Each world keeps the assets it loaded: a material changed in code in one run is never
    // what the next run loads.
    template <typename T>
    struct Cache {
        std::map<std::string, std::shared_ptr<T>> by_path;
    };
    template <typename T>
    static std::map<std::string, std::shared_ptr<T>>& cache_of() {
        return World::current_state<Cache<T>>().by_path;
    }
};

/// An asset-typed field is written as its path: "materials/Red.json".
template <typename T>
struct FieldTraits<std::shared_ptr<T>> {
    static Status read(const nlohmann::json& j, std::shared_ptr<T>& v, LoadContext& c) {
        std::string p;
        if (is_null_json(j)) {
            v = nullptr;
            return Ok{};
        }
        Status s = FieldTraits<std::string>::read(j, p, c);
        if (!s) return Error{"expected an asset path"};
        auto r = Assets::load<T>(p);
        if (!r) return Error{r.error()};
        v = r.value();
        return Ok{};
    }
    static void remap(std::shared_ptr<T>&, const RemapTable&) {}
};

}  // namespace kv
