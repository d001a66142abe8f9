#pragma once
// The race vocabulary: ground-type codes, racer colours and every name the game looks up by text.
#include <cstdint>

// The ground-type code kept in a stage's indexGround.
class ConstaneGame {
public:
    static constexpr int IS_PUSH = 0;
    static constexpr int IS_SWIM = 1;
    static constexpr int IS_SKATES = 2;
    static constexpr int IS_PUSH_BALL = 3;
    static constexpr int IS_LEO_DU = 4;
    static constexpr int IS_STILTS = 5;
    static constexpr int IS_FLY = 6;
    static constexpr int IS_BO = 7;
    static constexpr int IS_RUSH = 8;
    static constexpr int IS_ROOF = 9;
};

// The colour of a racer, dumbbell, pusher block, ball or LeoDu piece.
enum class dumbel_color : int32_t { none = 0, red = 1, blue = 2, yellow = 3, green = 4, gray = 5 };

/// The value name of a colour ("red", "blue", ...), as dumbbells compare it.
const char* dumbel_color_name(dumbel_color c);

// Names found by text in scene data: tags, object names, animation states, resource paths.
namespace Names {
// Tags.
inline constexpr const char* TAG_PLAYER = "Player";
inline constexpr const char* TAG_PRE_POS = "pre_pos";
inline constexpr const char* TAG_PODIUM_POS = "podium_pos";
inline constexpr const char* TAG_PODIUM = "podium";
inline constexpr const char* TAG_BAKED = "baked";
inline constexpr const char* TAG_LINE_UPDATE_NOTE = "LineUpdateNote";
inline constexpr const char* TAG_NOTE = "Note";
inline constexpr const char* TAG_OBSTACLE = "Obstacle";
// Object names (the hero's root carries "Player" as both tag and name).
inline constexpr const char* OBJ_PLAYER = "Player";
inline constexpr const char* OBJ_ENEMY = "Enemy";
inline constexpr const char* OBJ_SWING_AREA_CONTROL = "SwingAreaControl";
inline constexpr const char* OBJ_ROOT_ROPE_HOOK = "RootRopeHook";
// Text contained in object names.
inline constexpr const char* PART_GROUND4_LEODU = "Ground4_LeoDu";
inline constexpr const char* PART_PUSH_BALL = "PushBall";
// Animation states and parameters.
inline constexpr const char* ANIM_IDLE = "idle";
inline constexpr const char* ANIM_RUN = "run";
inline constexpr const char* ANIM_PUSH = "push";
inline constexpr const char* ANIM_SWIMMING = "swimming";
inline constexpr const char* ANIM_SKATES = "Skates";
inline constexpr const char* ANIM_LEODU = "LeoDu";
inline constexpr const char* ANIM_STILTS = "Stilts";
inline constexpr const char* ANIM_FLY = "Fly";
inline constexpr const char* ANIM_BO = "Bo";
inline constexpr const char* ANIM_RUSH = "Rush";
inline constexpr const char* ANIM_ROOF = "Roof";
inline constexpr const char* ANIM_WIN = "win";
inline constexpr const char* PARAM_IS_RUN = "IsRun";
inline constexpr const char* PARAM_ATTACKING = "Attacking";
// Resource paths of stage materials.
inline constexpr const char* RES_FLY_MAT = "Grounds/Ground6_Fly_Mat";
inline constexpr const char* RES_BO_MAT = "Grounds/Ground7_Bo_Mat";
inline constexpr const char* RES_RUSH_MAT = "Grounds/Ground8_Rush_Mat";
}  // namespace Names
