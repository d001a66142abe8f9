/*
 * Counts the pages once in awake, then moves the scroll view through two shared values: `target`,
 * the position to reach, and `lerp`, whether update still has to ease towards it. The buttons and
 * the end of a drag lead to MoveToPage, which sets both and leaves the motion to later frames,
 * while SetPage writes the position within the call. Both write `index` first and then refresh the
 * indicators, the buttons and the page scale from it. ComputePoints has to fill `points` before
 * either of them runs, or the target falls back to 0.
 */
#include "shop/SnapScrollRect.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "flow/StoreKeys.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/store/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectLayout.h"
#include "shop/Timer.h"

void SnapScrollRect::describe(TypeInfo<SnapScrollRect>& t) {
    t.field("speed", &SnapScrollRect::speed)
        .field("indicatorRoot", &SnapScrollRect::indicatorRoot)
        .field("tabName", &SnapScrollRect::tabName)
        .field("tabNamePrefix", &SnapScrollRect::tabNamePrefix)
        .field("scaleItem", &SnapScrollRect::scaleItem)
        .field("nextbutton", &SnapScrollRect::nextbutton)
        .field("preButton", &SnapScrollRect::preButton)
        .field("PetShop", &SnapScrollRect::PetShop)
        .field("PlayerShop", &SnapScrollRect::PlayerShop)
        .method("NextPage", &SnapScrollRect::NextPage)
        .method("PreviousPage", &SnapScrollRect::PreviousPage)
        .method("MoveToPage", &SnapScrollRect::MoveToPage)
        .method("SetPage", &SnapScrollRect::SetPage);
}

namespace {
// Gives null when the view or its content is not set, so callers need a single check.
Transform* content_of(const ScrollRect* s) {
    RectLayout* c = s ? s->content.get() : nullptr;
    return c ? c->game_object()->transform() : nullptr;
}
}  // namespace

void SnapScrollRect::awake() {
    namePanelCharacter = Prefs::get_string(StoreKeys::NAME_PANEL_CHARACTER, "");
    scroll = get_component<ScrollRect>();
    if (ScrollRect* s = scroll.get()) {
        Transform* content = content_of(s);
        // The count is taken here once; pages added to the content later need `screens` and
        // ComputePoints brought up to date.
        screens = content ? content->child_count() : 0;
        if (screens > 0) ComputePoints();
        // The view's drag events drive the pager; the handle drops them once it is gone.
        Ref<SnapScrollRect> self(this);
        s->on_begin_drag.push_back([self](const DragEvent&) {
            if (SnapScrollRect* p = self.get()) p->OnBeginDrag();
        });
        s->on_drag.push_back([self](const DragEvent&) {
            if (SnapScrollRect* p = self.get()) p->OnDrag();
        });
        s->on_end_drag.push_back([self](const DragEvent&) {
            if (SnapScrollRect* p = self.get()) p->OnEndDrag();
        });
    }
    // The mark of a page is the second child of its indicator. An indicator without one still gets
    // a null entry, so that positions in the list keep matching page numbers.
    indicators.clear();
    if (Transform* root = indicatorRoot.get())
        for (Transform* c : root->children())
            indicators.emplace_back(c->child_count() > 1 ? c->child(1)->game_object() : nullptr);
    UpdateIndicators();
}

// Five pages give a step of 0.25 and the points 0, 0.25, 0.5, 0.75 and 1. A single page keeps the
// one point 0, and the early return avoids dividing by zero.
void SnapScrollRect::ComputePoints() {
    points.assign(size_t(std::max(screens, 1)), 0.0f);
    if (screens < 2) return;
    stepSize = 1.0f / float(screens - 1);
    for (int i = 0; i < screens; ++i) points[size_t(i)] = float(i) * stepSize;
}

float SnapScrollRect::axis_position() const {
    const ScrollRect* s = scroll.get();
    if (!s) return -1.0f;
    if (s->horizontal) return s->normalized_position().x;
    if (s->vertical) return s->normalized_position().y;
    return -1.0f;
}

// Reads the whole position first so that the coordinate of the other axis is written back
// unchanged.
void SnapScrollRect::set_axis_position(float p) {
    ScrollRect* s = scroll.get();
    if (!s) return;
    Vec2 n = s->normalized_position();
    if (s->horizontal)
        n.x = p;
    else if (s->vertical)
        n.y = p;
    s->set_normalized_position(n);
}

void SnapScrollRect::update() {
    if (!lerp || !scroll) return;
    const float p = axis_position();
    if (p < 0.0f) {
        lerp = false;
        return;
    }
    // Limiting the factor to 1 keeps a long frame from overshooting the target. With elasticity
    // 0.1 and speed 10, a frame of 0.02 s gives 0.02, which closes 2 percent of the remaining gap.
    const float k = std::clamp(scroll->elasticity * float(speed) * Time::delta_time(), 0.0f, 1.0f);
    const float next = p + (target - p) * k;
    // An absolute test: the eased gap shrinks geometrically and float steps stall it just above
    // zero, so a relative comparison would keep snapping for ever.
    if (std::fabs(next - target) < kSnapDone) {
        // Writes the exact target, so the page does not come to rest slightly beside its point.
        set_axis_position(target);
        lerp = false;
    } else {
        set_axis_position(next);
    }
}

void SnapScrollRect::OnBeginDrag() {
    beginDragTimer = float(Time::time());
}

// Stops the easing while the finger moves the content; otherwise update would keep pulling it
// towards the old target.
void SnapScrollRect::OnDrag() {
    lerp = false;
}

// A drag held for 0.4 s is over kFlickSeconds and snaps at once. One held for 0.1 s is judged only
// after kFlickWait, from where the content has glided to by then.
void SnapScrollRect::OnEndDrag() {
    if (screens < 1) return;
    const float held = float(Time::time()) - beginDragTimer;
    if (held > kFlickSeconds) {
        const float p = axis_position();
        // Without a scroll axis there is no position to compare, so the current page is kept.
        MoveToPage(p < 0.0f ? index : FindNearest(p));
        return;
    }
    // Content moving towards positive x brings in a lower page, hence -1. Zero velocity or a
    // missing view counts as forward.
    direction = scroll && scroll->velocity().x > 0.0f ? -1 : 1;
    Ref<SnapScrollRect> self(this);
    Timer::Schedule(this, kFlickWait, [self] {
        SnapScrollRect* pager = self.get();
        if (!pager) return;
        pager->MoveToPage(pager->FindFlickTarget(pager->axis_position()));
    });
}

// With points 0, 0.5 and 1, a position of 0.6 is 0.6, 0.1 and 0.4 away, so page 1 wins. An empty
// list gives page 0.
int SnapScrollRect::FindNearest(float p) const {
    int best = 0;
    for (int i = 1; i < int(points.size()); ++i)
        if (std::fabs(points[size_t(i)] - p) < std::fabs(points[size_t(best)] - p)) best = i;
    return best;
}

// Walks from the current page in the flick's direction and stops at the first page that is close
// to `p` or already beyond it. With points 0, 0.5 and 1, index 0 and direction 1, the threshold is
// 0.1: a position of 0.05 stays on page 0, while 0.2 has left page 0 behind and lands on page 1,
// because 0.5 > 0.2.
int SnapScrollRect::FindFlickTarget(float p) const {
    const int d = direction;
    const int fallback = d == 1 ? screens - 1 : 0;
    // Also protects the read of points[1] below, which needs at least two pages.
    if (screens < 2 || int(points.size()) < screens) return fallback;
    if (index < 0 || index > screens - 1) return fallback;
    const float threshold = (points[1] - points[0]) * 0.2f;
    for (int i = index; i >= 0 && i < screens; i += d) {
        const float at = points[size_t(i)];
        if (std::abs(i - index) <= 1 && std::fabs(at - p) < threshold) return i;
        if (d == -1 && at < p) return i;
        if (d == 1 && at > p) return i;
    }
    return fallback;
}

// The clamp lets callers pass any number: page 5 of 3 becomes 2, and with no pages the result is
// 0. That is why NextPage and PreviousPage do no check of their own. Unlike SetPage, this also
// switches PetShop and PlayerShop.
void SnapScrollRect::MoveToPage(int pageIndex) {
    const int from = index;
    index = std::clamp(pageIndex, 0, std::max(screens - 1, 0));
    target = index < int(points.size()) ? points[size_t(index)] : 0.0f;
    lerp = true;
    // The glide of the released content would fight the snap.
    if (scroll) scroll->stop_movement();
    UpdateIndicators();
    const bool heroes = index == 0;
    if (PetShop) PetShop->set_active(!heroes);
    if (PlayerShop) PlayerShop->set_active(heroes);
    // Called even when the page stays the same, for instance after a drag that snaps back;
    // trace_page reports real changes only.
    if (onPageChanged) onPageChanged(index);
    if (scaleItem.enabled) ScaleEffect(index, false);
    trace_page(from);
}

// Leaves nothing for update to do, so `lerp` is cleared. PetShop and PlayerShop keep the state
// they had.
void SnapScrollRect::SetPage(int pageIndex) {
    const int from = index;
    index = std::clamp(pageIndex, 0, std::max(screens - 1, 0));
    target = index < int(points.size()) ? points[size_t(index)] : 0.0f;
    lerp = false;
    if (scroll) scroll->stop_movement();
    set_axis_position(target);
    UpdateIndicators();
    if (onPageChanged) onPageChanged(index);
    if (scaleItem.enabled) ScaleEffect(index, true);
    trace_page(from);
}

void SnapScrollRect::NextPage() {
    MoveToPage(index + 1);
}

void SnapScrollRect::PreviousPage() {
    MoveToPage(index - 1);
}

void SnapScrollRect::UpdateIndicators() {
    for (size_t i = 0; i < indicators.size(); ++i)
        if (GameObject* mark = indicators[i].get()) mark->set_active(int(i) == index);
    // A page without a title leaves the previous text in place.
    if (tabName && index >= 0 && size_t(index) < tabNamePrefix.size())
        tabName->text = tabNamePrefix[size_t(index)];
    // The third page is the last one the shop's outer pager has.
    if (preButton) preButton->interactable = index != 0;
    if (nextbutton) nextbutton->interactable = index != 2;
}

// Visits every child of the content, so the page being left shrinks back while the new one grows.
void SnapScrollRect::ScaleEffect(int page, bool immediate) {
    Transform* content = content_of(scroll.get());
    if (!content) return;
    for (int k = 0; k < content->child_count(); ++k) {
        Transform* child = content->child(k);
        const float s = k == page ? scaleItem.scaleTo : scaleItem.scaleNormal;
        if (immediate)
            child->set_local_scale(Vec3(s));
        else
            Tweens::local_scale(Ref<Transform>(child), s, scaleItem.time);
    }
}

void SnapScrollRect::trace_page(int from) {
    if (from == index) return;
    Trace::event("page_changed",
                 {{"pager", game_object()->name()}, {"from", from}, {"page", index}});
}
