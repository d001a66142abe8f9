// The settings file: load it, then read values of each type the game asks for.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/core/Settings.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    Settings::load(fuzz::write_file("settings.json", data, size));
    (void)Settings::get<float>("ads.fill_rate", 1.0f);
    (void)Settings::get<int>("ads.latency_ms", 0);
    (void)Settings::get<bool>("ads.enabled", true);
    (void)Settings::get<std::string>("backend.remote_config", "");
    (void)Settings::get<double>("input.mouse_axis_scale", 0.1);
    (void)Settings::get<nlohmann::json>("physics", nlohmann::json());
    return 0;
}
