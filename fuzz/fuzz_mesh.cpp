// Mesh files: the three forms, blend shapes, and the checks of the finished mesh.
#include "FuzzSupport.h"
#include "platform/core/JsonFields.h"
#include "platform/geometry/MeshFile.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    auto json = json_check::parse(fuzz::text(data, size), "fuzz.json");
    if (json) (void)MeshFile::parse(json.value(), "fuzz.json");
    return 0;
}
