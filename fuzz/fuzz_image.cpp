// Pictures (PNG): the structure checks, then the decoder.
#include "FuzzSupport.h"
#include "platform/render/ImageData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    auto image = ImageData::decode(fuzz::text(data, size), "fuzz.png");
    if (image && !image.value().empty()) (void)image.value().half_size();
    return 0;
}
