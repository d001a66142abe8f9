#pragma once
// PlayerSwing: lets the hero (isPlayer) or an enemy swing on a web once per scene. When the
// level enables it (the controller's isSwing_Hook) and the character is off the ground, the
// swing starts: the character's swing area is turned to its side and shown, the character is
// held at the area's bob every frame, and the web is drawn from `webPoint` to the hook. The A
// key (hero), the "space" key (enemy) or CancelSwingPlayer() lets go; the character then falls
// from where the bob left it.
#include <string>

#include "game/EngineNames.h"
#include "platform/core/TypeRegistry.h"
#include "swing/PlayerCore.h"

class PlayerController;
class SwingArea;

class PlayerSwing : public PlayerCore {
public:
    bool isPlayer = false;  // scene-set: true on the hero
    Ref<GameObject> swingArea;  // scene-set, else found through "SwingAreaControl"
    Ref<Transform> bob;  // the swing area's first child
    Ref<Transform> webPoint;  // scene-set: where the web leaves the character
    Ref<PlayerController> playerController;  // fetched before the first frame
    Ref<LineRenderer> lineRenderer;  // fetched when created
    bool checkSwing = false;  // set when the swing starts; never cleared
    Ref<GameObject> RootRopeHero;  // the hook the hero's web ends at
    Ref<GameObject> RootRopeMonster;  // the hook the enemy's web ends at

    static void describe(TypeInfo<PlayerSwing>& t) {
        t.field("isPlayer", &PlayerSwing::isPlayer)
            .field("isGrounded", static_cast<bool PlayerSwing::*>(&PlayerCore::isGrounded))
            .field("swingArea", &PlayerSwing::swingArea)
            .field("webPoint", &PlayerSwing::webPoint)
            .method("CancelSwingPlayer", &PlayerSwing::CancelSwingPlayer);
    }

    void awake() override;
    void start() override;
    void update() override;

    void CancelSwingPlayer() override;

    /// The character's swinging flag: isSwinging on the hero, isSwingingEnemy on an enemy.
    bool swinging() const { return isPlayer ? isSwinging : isSwingingEnemy; }
    /// The hook this character's web ends at.
    GameObject* hook() const { return (isPlayer ? RootRopeHero : RootRopeMonster).get(); }
    /// The swing area's pendulum (null before the search found it).
    SwingArea* area() const;

private:
    bool search();
    void start_swing();
    void hold_at_bob();
    void release(const char* by);
    void report_missing(const std::string& what);
    const char* who() const { return isPlayer ? "hero" : "enemy"; }

    // The character that wrote this scene's line about a broken swing: a broken level gets one
    // line, whichever character finds the fault first (the ref empties with the scene).
    static inline Ref<GameObject> reporter_;

    Ref<CharacterController> controller_;
    bool searched_ = false;  // the search for the area, bob and hook has run
    bool stood_ = false;  // the controller has stood on the ground at least once
};
