// Prefab files: build the template, copy it once into the scene, and throw both away.
#include "FuzzSupport.h"
#include "SceneTypes.h"
#include "platform/core/World.h"
#include "platform/scene_io/SceneLoader.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    World world;
    world.make_current();
    fuzz::register_scene_types(world);
    auto root = SceneLoader::prefab_from_text(world, fuzz::text(data, size), "fuzz.json");
    if (root) world.instantiate(root.value());
    world.replace_scene("");
    return 0;
}
