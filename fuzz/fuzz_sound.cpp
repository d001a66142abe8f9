// Sound clips (WAV, OGG): the header checks and the decoder.
#include "FuzzSupport.h"
#include "platform/audio/AudioClip.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    (void)AudioClip::decode(fuzz::text(data, size), "fuzz.wav");
    return 0;
}
