#pragma once
// SceneLoader: scene and prefab files (JSON) into live objects.
//
// A scene file is {"objects": [object, ...]}; a prefab file is {"object": object}. An object:
//   {"id": "hero", "name": "Player", "tag": "Player", "layer": 8, "active": true,
//    "position": [x,y,z], "rotation": [ex,ey,ez] (degrees), "scale": [x,y,z],
//    "components": [{"type": "PlayerController", "enabled": true, "fields": {...}}],
//    "children": [object, ...]}
// or a prefab instance {"id": "d1", "prefab": "prefabs/Dumbbell.json", ...overrides}, whose
// overrides (name, tag, layer, active, pose, components' fields, extra children) apply to the
// copy's root; objects inside the copy are addressed as "d1/<id inside the prefab>".
// References are {"ref": "id"} with an optional "component": "Type"; {"prefab": path} names a
// template (a prefab kept loaded and never active).
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace kv {

class GameObject;
class World;

class SceneLoader {
public:
    /// Loads the objects of a scene file into the world's active scene. On bad data nothing of
    /// the file stays, and the error is one line naming the file, the object and the field.
    static Result<std::vector<GameObject*>> load_scene_file(World& world, const std::string& file);
    /// Same, from text already read (the file name is used in messages only).
    static Result<std::vector<GameObject*>> load_scene_text(World& world, const std::string& text,
                                                            const std::string& file);
    /// The template root of a prefab, loaded once per world and kept (never active, never
    /// found by look-ups). `path` is relative to the assets folder.
    static Result<GameObject*> prefab(World& world, const std::string& path);
    /// Builds a template root from prefab text (not cached; `file` is used in messages).
    static Result<GameObject*> prefab_from_text(World& world, const std::string& text,
                                                const std::string& file);
    /// Instantiates a prefab by path into the active scene (live at once).
    static Result<GameObject*> instantiate_prefab(World& world, const std::string& path);
    /// Forgets the prefab templates of a world (its destruction does this too).
    static void forget_world(World& world);
};

}  // namespace kv
