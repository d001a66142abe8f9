#pragma once
// PlayerControl: the bonus level's runner. It runs forward on its own once the player has
// tapped to start and is steered sideways by dragging. Touching a note box breaks it for 2
// coins (a greeting every fifth box), touching an obstacle ends the run with the lose panel, and
// each marker passed makes the chart append one note and one line ahead.
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

class BoxControl;

class PlayerControl : public Behaviour {
public:
    static constexpr int kCoinsPerBox = 2;
    /// A drag steers only once it has gone this far (world units at depth 10) from its start.
    static constexpr float kDragThreshold = 0.5f;
    static constexpr float kTouchDepth = 10.0f;
    static constexpr double kExplodeDelay = 0.25;

    Ref<Animator> animator;  // scene-set
    int coinGame = 0;
    Ref<Text> Coin_Txt;  // scene-set
    Ref<Text> LoiChuc_Txt;  // scene-set
    std::vector<std::string> listLoiChuc;  // scene-set: the greetings
    float speed = 2.0f;  // scene-set
    float touchSensitivity = 3.5f;  // scene-set
    float maxx = 0.6f;  // scene-set
    float minx = -0.6f;  // scene-set
    Vec3 firstTouch{0.0f};
    Vec3 currentTouch{0.0f};
    int count = 0;
    bool isEndGame = false;
    Ref<GameObject> Unlock_Player_Panel;  // scene-set
    Ref<GameObject> LoseGamePanel;  // scene-set
    bool isRun = false;
    int indexLoiChuc = -1;

    static void describe(TypeInfo<PlayerControl>& t);

    void start() override;
    void update() override;
    void on_trigger_enter(Collider* other) override;
    void on_trigger_stay(Collider* other) override;
    void on_collision_enter(const Collision& c) override;
    void on_collision_stay(const Collision& c) override;

    /// Animation events of the runner's clips; they change nothing in play.
    void SetUnAttack() {}
    void SetAnimRunning() {}

private:
    void steer_and_run();
    void enter_marker(GameObject& other);
    void touch(Collider* other);
    void break_box(GameObject& other, BoxControl& box);
    void show_greeting();
    void lose_run();
    int GetIndexExistUnlockPlayer();
    Routine waitExploin(Ref<GameObject> contact, Ref<BoxControl> box);
};
