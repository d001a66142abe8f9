// Scene files: parse, build every object and component, resolve references, and throw it away.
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
    auto loaded = SceneLoader::load_scene_text(world, fuzz::text(data, size), "fuzz.json");
    (void)loaded;
    world.replace_scene("");
    return 0;
}
