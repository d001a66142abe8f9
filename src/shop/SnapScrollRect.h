#pragma once
// SnapScrollRect: turns the scroll view on its object into a pager. The pages are the children
// of the view's content. A slow drag snaps to the nearest page, a quick flick moves one page in
// its direction, the next / previous buttons and the page indicators follow the current page,
// the current page can be scaled up, and (on the shop's outer pager) page 0 shows the hero
// panel while the other pages show the pet panel.
#include <functional>
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "shop/ScaleItem.h"

class SnapScrollRect : public Behaviour {
public:
    /// A drag longer than this is a slow swipe; a shorter one is a flick.
    static constexpr float kFlickSeconds = 0.15f;
    /// A flick looks at the position this long after it ends (the content glides meanwhile).
    static constexpr float kFlickWait = 0.1f;
    /// Snapping ends once the gap to the target is below this (normalized units).
    static constexpr float kSnapDone = 1e-3f;

    int screens = 0;
    std::vector<float> points;
    int speed = 10;  // scene-set
    float stepSize = 0.0f;
    Ref<ScrollRect> scroll;
    bool lerp = false;
    float target = 0.0f;
    int index = 0;
    Ref<Transform> indicatorRoot;  // scene-set
    std::vector<Ref<GameObject>> indicators;
    Ref<Text> tabName;  // scene-set, optional
    std::vector<std::string> tabNamePrefix;  // scene-set: titles by page
    ScaleItem scaleItem;  // scene-set
    std::function<void(int)> onPageChanged;
    Ref<Button> nextbutton, preButton;  // scene-set
    Ref<GameObject> PetShop, PlayerShop;  // scene-set
    std::string namePanelCharacter;
    float beginDragTimer = 0.0f;
    int direction = 1;

    static void describe(TypeInfo<SnapScrollRect>& t);

    void awake() override;
    void update() override;

    void OnBeginDrag();
    void OnDrag();
    void OnEndDrag();
    void NextPage();
    void PreviousPage();
    void MoveToPage(int pageIndex);
    void SetPage(int pageIndex);

    /// The page whose point is nearest to `p` (the first one on a tie).
    int FindNearest(float p) const;
    /// The page a flick in `direction` from page `index` lands on at position `p`.
    int FindFlickTarget(float p) const;
    /// Points for this many pages: 0, then evenly up to 1.
    void ComputePoints();
    /// The scroll position on the pager's axis (horizontal, else vertical); -1 for neither.
    float axis_position() const;

private:
    void UpdateIndicators();
    void ScaleEffect(int page, bool immediate);
    void set_axis_position(float p);
    void trace_page(int from);
};
