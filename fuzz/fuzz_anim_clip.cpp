// Animation clips: parse, then sample every track across and past the clip's length.
#include "FuzzSupport.h"
#include "platform/anim/AnimationClip.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    auto clip = AnimationClip::from_text(fuzz::text(data, size), "fuzz");
    if (!clip) return 0;
    const AnimationClip& c = *clip.value();
    for (double t : {-1.0, 0.0, 0.37, 1.0, 12.5}) {
        const float local = c.local_time(t);
        for (size_t i = 0; i < c.tracks().size(); ++i) (void)c.sample(i, local);
    }
    return 0;
}
