/*
 * Builds the toast's panel, icon and two texts in code the first time one is shown, then reuses
 * them by swapping their contents. The view is kept in the current world's state, so show() and
 * the query functions reach the same one. show() fills the widgets, refills the countdown and
 * activates the root object; update() drains the countdown and deactivates it again, which leaves
 * the last texts in place.
 */
#include "platform/notify/Toast.h"

#include "platform/core/Assets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace kv {

namespace {
// Hides the toast once its time is up.
class ToastView : public Behaviour {
public:
    Ref<Text> title;
    Ref<Text> text;
    Ref<Image> icon;
    float left = 0.0f;

    void update() override {
        left -= Time::delta_time();
        if (left <= 0.0f) game_object()->set_active(false);
    }
};

// The current world's toast, made on first show.
struct Shown {
    Ref<ToastView> view;
};
// Returns a reference so that show() can store the new view through it; the Ref is empty until
// then.
Ref<ToastView>& view() {
    return World::current_state<Shown>().view;
}

GameObject* child(World& w, GameObject* parent, const char* name, Vec2 amin, Vec2 amax, Vec2 pivot,
                  Vec2 size, Vec2 pos) {
    GameObject* go = w.create_object(name);
    go->transform()->set_parent(parent->transform(), false);
    auto* r = go->add_component<RectLayout>();
    r->anchor_min = amin;
    r->anchor_max = amax;
    r->pivot = pivot;
    r->size_delta = size;
    r->set_anchored_position(pos);
    return go;
}

ToastView* make_view() {
    World& w = World::current();
    GameObject* root = w.create_object("NotificationToast");
    root->add_component<Canvas>()->sort_order = 1000;  // above every scene's canvases
    w.dont_destroy_on_load(root);

    // Spans 92% of the canvas width (anchors 0.04 to 0.96) and hangs 20 units below the top edge,
    // 150 units high.
    GameObject* panel = child(w, root, "Panel", {0.04f, 1.0f}, {0.96f, 1.0f}, {0.5f, 1.0f},
                              {0.0f, 150.0f}, {0.0f, -20.0f});
    auto* bg = panel->add_component<Image>();
    bg->color = {0.12f, 0.12f, 0.2f, 0.92f};
    bg->rounded = true;
    bg->corner_radius = 20.0f;
    bg->raycast_target = false;  // presses go through to the game below

    GameObject* icon = child(w, panel, "Icon", {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f},
                             {96.0f, 96.0f}, {20.0f, 0.0f});
    auto* icon_image = icon->add_component<Image>();
    icon_image->raycast_target = false;
    icon_image->preserve_aspect = true;

    // Title and body start at x 130, clear of the icon, which ends at 20 + 96 = 116. The title
    // takes 14 to 58 below the panel's top; the body starts at 58 and is 150 - 64 = 86 high,
    // leaving 6 at the bottom.
    GameObject* title = child(w, panel, "Title", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f},
                              {-140.0f, 44.0f}, {130.0f, -14.0f});
    auto* title_text = title->add_component<Text>();
    title_text->font_size = 28.0f;
    title_text->alignment = TextAnchor::upper_left;
    title_text->color = {1.0f, 0.85f, 0.3f, 1.0f};

    GameObject* body = child(w, panel, "Body", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f},
                             {-150.0f, -64.0f}, {130.0f, -58.0f});
    auto* body_text = body->add_component<Text>();
    body_text->font_size = 20.0f;
    body_text->alignment = TextAnchor::upper_left;
    body_text->wrap = true;

    // Sits on the root, so deactivating its own object hides the whole panel.
    auto* view = root->add_component<ToastView>();
    view->title = title_text;
    view->text = body_text;
    view->icon = icon_image;
    return view;
}
}  // namespace

void Toast::show(const std::string& title, const std::string& text, const std::string& icon) {
    if (!World::has_current()) return;
    if (!view()) view() = make_view();
    ToastView* v = view().get();
    if (v->title) v->title->text = title;
    if (v->text) v->text->text = text;
    if (v->icon) {
        // No name and a failed load end alike: the sprite is cleared and the icon object hidden,
        // so an earlier notification's icon cannot linger.
        auto sprite = icon.empty() ? Result<std::shared_ptr<Sprite>>(Error{""})
                                   : Assets::load<Sprite>("sprites/" + icon + ".png");
        v->icon->sprite = sprite ? sprite.value() : nullptr;
        v->icon->game_object()->set_active(sprite.ok());
    }
    // A toast replaced with 1 second left gets the full 5 again.
    v->left = kShowSeconds;
    v->game_object()->set_active(true);
}

bool Toast::visible() {
    return view() && view()->game_object()->active_self();
}

std::string Toast::shown_title() {
    return view() && view()->title ? view()->title->text : "";
}

std::string Toast::shown_text() {
    return view() && view()->text ? view()->text->text : "";
}

}  // namespace kv
