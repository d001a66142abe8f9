// Animator controllers: parameters, states with their clips, transitions and conditions.
#include "FuzzSupport.h"
#include "platform/anim/AnimatorController.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    (void)AnimatorController::from_text(fuzz::text(data, size), "fuzz");
    return 0;
}
