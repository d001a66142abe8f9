#pragma once
// ControlGame: the level controller of a race scene. Before the first frame it writes the
// stages' ground kinds from the stored level and lays out every stage; when the race begins it
// places each racer's dumbbells in its current stage and sets the opponents off. It also holds
// the course's bounds that every racer keeps to: where a stage ends for a racer still in it, and
// the depth below which a racer has fallen off and comes back to the start of its stage.
#include <array>
#include <optional>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "race/ConstaneGame.h"
#include "race/SubLevelDetails.h"

class AiPlayer;
class PlayerController;

class ControlGame : public Behaviour {
public:
    static inline Ref<ControlGame> instance;

    std::vector<Ref<SubLevelDetails>> sublvl;  // scene-set: the stages in course order
    std::vector<Ref<AiPlayer>> ai_player_list;  // scene-set: opponents, in placing order
    Ref<PlayerController> player_script;  // the hero, found when the race begins
    float fall_depth = -2.0f;  // scene-set: a racer below this height has fallen off the course

    static void describe(TypeInfo<ControlGame>& t);

    void awake() override;
    /// Level start: banner, "baked" meshes off, stage kinds from the level, stage layout.
    void start() override;

    /// Places the stage's nbr_dumbel dumbbells of a colour in stage `actual_sublvl`.
    void instantiate_dumbels_by_sublevel(int actual_sublvl, dumbel_color clr);
    /// Begins the race: places every racer's dumbbells, then sets the opponents off.
    void instantiate_all_dumbels();

    /// True when a racer standing at `position` has fallen off the course.
    bool has_fallen(const Vec3& position) const { return position.y < fall_depth; }
    /// Where a racer that fell comes back: its start lane (x) and standing height (y) from
    /// `start`, just inside the start of stage `stage`. Nothing when there is no such stage.
    std::optional<Vec3> stage_start(int stage, const Vec3& start) const;
    /// Writes the trace event of a racer that fell off at `from` and came back to its stage's
    /// start with its mass.
    static void came_back(dumbel_color racer, int stage, float mass, const Vec3& from);
    /// How far along the course a racer still in stage `stage` may go: the stage's end line.
    /// Nothing when the stage has no end line set.
    std::optional<float> stage_end_z(int stage) const;

    /// The fixed kinds of stages 0, 1 and 2 for a level of the table, or nothing when the
    /// level's stages are drawn at random.
    static std::optional<std::array<int, 3>> table_kinds(int level);
    /// Three distinct kinds drawn from IS_PUSH..IS_STILTS, for stages 0, 1 and 2.
    static std::array<int, 3> random_kinds();

private:
    void switch_off_baked();
    void write_stage_kinds(int level);
    void set_opponent_pace(float pace);
    void set_opponent_push_speed();
    Routine instantiate_all_dumbels_anim();
};
