#pragma once
// NavCrowdSettings: how many navigation agents the scene's crowd holds at once. Put one on any
// object of a scene with agents; a scene without one gets default_agents. An agent beyond the
// limit stays off the mesh, and the scene's first such agent gets one error line.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

class NavCrowdSettings : public Component {
public:
    static constexpr int default_agents = 64;
    /// The most a scene may ask for: each place costs the crowd memory and time every frame.
    static constexpr int most_agents = 256;

    int max_agents = default_agents;  // scene-set: 1 to most_agents

    static void describe(TypeInfo<NavCrowdSettings>& t) {
        t.field("max_agents", &NavCrowdSettings::max_agents);
    }
};

}  // namespace kv
