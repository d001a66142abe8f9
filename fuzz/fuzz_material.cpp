// Material files.
#include "FuzzSupport.h"
#include "platform/core/JsonFields.h"
#include "platform/render/Material.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    auto json = json_check::parse(fuzz::text(data, size), "fuzz.json");
    // Bytes that json_check::parse refuses stop here, so the material reader only ever sees a
    // parsed document.
    if (json) (void)Material::from_json(json.value(), "fuzz.json");
    return 0;
}
