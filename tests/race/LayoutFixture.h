#pragma once
// A small race course for the level controller's tests, built as scene data: `stages` stages of
// six slots, four pushers (grip as child 0, marker as child 1), four balls (marker as child 0),
// four LeoDu pieces under the stage's LeoDu scenery, one ground piece with its three surfaces,
// the end points, one object tagged "baked" and the ControlGame. Pusher, ball and LeoDu piece i
// stand in lane i, at x = lane_x(i); every stage starts as IS_PUSH.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/ErrorLines.h"

namespace layout_fixture {

nlohmann::json course(int stages = 4);
float lane_x(int lane);
/// The object entry with this id anywhere in the scene data (asserts when absent).
nlohmann::json& find(nlohmann::json& scene, const std::string& id);
/// The SubLevelDetails fields of stage `i`.
nlohmann::json& stage_fields(nlohmann::json& scene, int i);

}  // namespace layout_fixture
