/*
 * Turns a frame's pointer, wheel, stick and key input into UI actions, and lists what the UI
 * draws. update() hands the pointer to press(), hold() or release(), which share the handlers that
 * press() recorded: its joystick and scroll view stay the targets until the press ends, and its
 * button does so unless a drag drops it. handlers_at() picks them by climbing from the element
 * hit_test() finds. Input focus outlives the press. build_draw_list() is static and reads the
 * elements anew on each call.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiLiveList.h"

namespace kv {

namespace {
// Tests the component's own flag, not whether its object is active: callers pass objects met in
// UiLayout::walk(), which skips inactive ones, or their ancestors.
template <typename T>
T* enabled_component(const GameObject* go) {
    T* c = go->get_component<T>();
    return c && c->enabled() ? c : nullptr;
}

// Elements that take presses: raycast-target graphics and the interactive parts themselves.
bool takes_presses(const GameObject* go) {
    if (const Image* i = enabled_component<Image>(go); i && i->raycast_target) return true;
    if (const Text* t = enabled_component<Text>(go); t && t->raycast_target) return true;
    return enabled_component<Button>(go) || enabled_component<InputField>(go) ||
           enabled_component<Joystick>(go);
}

// The live elements of one kind that the UI shows: under an active root canvas, and each the
// first of its kind on its object (as the tree walk that draws them sees them).
template <typename T>
std::vector<Ref<T>> shown_elements() {
    std::vector<Ref<T>> out = UiLiveList<T>::of_current_world();
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const Ref<T>& r) {
                                 const GameObject* go = r->game_object();
                                 const Canvas* root = UiLayout::root_canvas_of(go);
                                 return !root || !root->is_active_and_enabled() ||
                                        go->get_component<T>() != r.get();
                             }),
              out.end());
    return out;
}

Vec4 multiply(const Vec4& a, const Vec4& b) {
    return a * b;
}
}  // namespace

UiBox UiSystem::screen_rect(const RectLayout* r) {
    return r ? screen_rect(r->game_object()) : UiBox{};
}

UiBox UiSystem::screen_rect(const GameObject* go) {
    UiNode n;
    const Vec2 screen = Input::screen_size();
    if (!go || !UiLayout::node_of(go, screen, n) || n.canvas->mode != CanvasMode::screen)
        return UiBox{};
    return UiLayout::to_screen(n.rect, *n.canvas, screen);
}

GameObject* UiSystem::hit_test(const Vec2& pixel) {
    GameObject* top = nullptr;
    const Vec2 screen = Input::screen_size();
    UiLayout::walk(screen, [&](const UiNode& n) {
        if (n.canvas->mode != CanvasMode::screen || !takes_presses(n.object)) return;
        // The pixel is brought into canvas units because rect and clip are held in them. A spot
        // outside the clip misses even when the rect contains it, so rows scrolled out of view
        // take no press.
        const Vec2 at = UiLayout::to_canvas(pixel, *n.canvas, screen);
        if (!n.rect.contains(at) || (n.clipped && !n.clip.contains(at))) return;
        top = n.object;  // later in the walk means drawn above
    });
    return top;
}

// For a raycast-target label in a button in a scroll view, the climb starts at the label and
// returns both the button, for a click, and the scroll view, in case the press turns into a drag.
UiSystem::Handlers UiSystem::handlers_at(const Vec2& pixel) {
    Handlers h;
    GameObject* hit = hit_test(pixel);
    if (!hit) return h;
    h.hit = true;
    bool press_taken = false;
    const Canvas* root = UiLayout::root_canvas_of(hit);
    // The nearest handler up the tree takes the press; a scroll view further up takes drags.
    for (Transform* t = hit->transform(); t; t = t->parent()) {
        GameObject* go = t->game_object();
        if (!press_taken) {
            if (Joystick* j = enabled_component<Joystick>(go)) {
                h.joystick = j;
                return h;
            }
            // `interactable` is not tested here, so a button that is switched off still keeps the
            // press from handlers above it.
            if (Button* b = enabled_component<Button>(go)) {
                h.button = b;
                press_taken = true;
            } else if (InputField* f = enabled_component<InputField>(go)) {
                h.field = f;
                press_taken = true;
            }
        }
        if (!h.scroll)
            if (ScrollRect* s = enabled_component<ScrollRect>(go)) h.scroll = s;
        if (root && go == root->game_object()) break;
    }
    return h;
}

InputField* UiSystem::focused_field() const {
    InputField* f = focused_.get();
    return f && f->is_active_and_enabled() && f->focused() ? f : nullptr;
}

// The elements are told while the handles still reach them; clearing the handles first would leave
// a button shown as pressed and a joystick held.
void UiSystem::reset() {
    if (Button* b = button_.get()) b->pressed_ = false;
    if (Joystick* j = joystick_.get()) j->release();
    if (InputField* f = focused_.get()) f->set_focused(false);
    button_ = nullptr;
    joystick_ = nullptr;
    scroll_ = nullptr;
    focused_ = nullptr;
    press_active_ = ui_press_ = dragging_ = false;
}

void UiSystem::focus(InputField* f) {
    InputField* old = focused_.get();
    if (old == f) return;
    if (old) old->set_focused(false);
    focused_ = f;
    if (f) f->set_focused(true);
}

Vec2 UiSystem::pixels_to_units(const ScrollRect* s, const Vec2& pixels) const {
    Canvas* c = s ? UiLayout::root_canvas_of(s->game_object()) : nullptr;
    // With k = 2, a move of (10, 6) pixels becomes (5, -3) units; without a canvas, pixels count
    // as units.
    const float k = c ? c->scale_for(Input::screen_size()) : 1.0f;
    return {pixels.x / k, -pixels.y / k};  // screen y grows downwards, canvas y upwards
}

void UiSystem::emit_drag(int which, const Vec2& p, const Vec2& delta) {
    ScrollRect* s = scroll_.get();
    if (!s) return;
    const DragEvent e{p, press_pos_, delta};
    // A copy, so a listener that adds or removes listeners does not disturb the loop. `which` is 0
    // for begin, 1 for drag, anything else for end.
    const auto listeners = which == 0 ? s->on_begin_drag : which == 1 ? s->on_drag : s->on_end_drag;
    for (const auto& l : listeners)
        if (l) l(e);
}

void UiSystem::press(const Vec2& p) {
    const Handlers h = handlers_at(p);
    press_active_ = true;
    dragging_ = false;
    press_pos_ = last_pos_ = p;
    ui_press_ = h.hit && !h.joystick;
    button_ = h.button;
    joystick_ = h.joystick;
    scroll_ = h.scroll;

    InputField* f = h.field.get();
    // Runs on each press, so pressing anywhere but on an interactable field drops the current
    // focus.
    focus(f && f->interactable ? f : nullptr);
    if (Button* b = button_.get()) b->pressed_ = b->interactable;
    if (Joystick* j = joystick_.get()) j->press(p, Input::screen_size());
}

void UiSystem::hold(const Vec2& p, float dt) {
    const Vec2 delta = p - last_pos_;
    last_pos_ = p;
    if (Joystick* j = joystick_.get()) {
        j->drag(p, Input::screen_size());
        return;
    }
    ScrollRect* s = scroll_.get();
    if (s && !dragging_ && glm::length(p - press_pos_) >= kDragThreshold) {
        // The press becomes a drag: the button under it no longer clicks.
        dragging_ = true;
        s->dragging_ = true;
        s->stop_movement();
        if (Button* b = button_.get()) b->pressed_ = false;
        button_ = nullptr;
        // Applies the whole travel since the press, not just this frame's: after two moves of 6
        // pixels in one direction the drag starts at 12 and scrolls by all 12, so the content does
        // not lag by the threshold.
        s->scroll_by(pixels_to_units(s, p - press_pos_));
        emit_drag(0, p, p - press_pos_);
    } else if (s && dragging_) {
        const Vec2 units = pixels_to_units(s, delta);
        if (delta != Vec2(0.0f)) {
            s->scroll_by(units);
            emit_drag(1, p, delta);
        }
        if (dt > 0.0f) {
            // Smooths the velocity: at dt = 0.02 a fifth of the new speed is mixed in, and from
            // 0.1 s up it replaces the old one. This runs without movement too, so resting the
            // pointer before letting go slows the scroll.
            const float k = std::clamp(dt * 10.0f, 0.0f, 1.0f);
            s->velocity_ = glm::mix(s->velocity_, units / dt, k);
        }
    }
    if (Button* b = button_.get()) {
        const UiBox r = screen_rect(b->game_object());
        // Sliding off only shows the button unpressed; button_ is kept, so sliding back presses it
        // again.
        b->pressed_ = b->interactable && r.normalized().contains(p);
    }
}

void UiSystem::release(const Vec2& p) {
    // An up edge can arrive with no press in progress, for instance after reset(); then there is
    // nothing to end.
    if (!press_active_) return;
    press_active_ = false;
    if (Joystick* j = joystick_.get()) j->release();
    if (ScrollRect* s = scroll_.get(); s && dragging_) {
        s->dragging_ = false;
        if (!s->inertia) s->stop_movement();
        emit_drag(2, p, p - last_pos_);
    }
    Button* b = button_.get();
    if (b) {
        b->pressed_ = false;
        // A click needs a press that did not become a drag, a pointer that was not canceled, and
        // this same button found at the release point. The hit test runs afresh, so an element
        // that now lies on top prevents the click.
        const bool completed = !dragging_ && !Input::pointer_canceled();
        if (completed && handlers_at(p).button.get() == b) b->click();
    }
    button_ = nullptr;
    joystick_ = nullptr;
    scroll_ = nullptr;
    dragging_ = false;
}

void UiSystem::update(float dt) {
    if (World::has_current()) {
        // A replaced scene takes its buttons and fields with it; survivors lose press and focus.
        const int scene = World::current().active_scene();
        // Zero means no scene was seen yet, so nothing needs dropping. The reset precedes pointer
        // handling, so a press in this same frame starts afresh in the new scene.
        if (scene_ != 0 && scene != scene_) reset();
        scene_ = scene;
    }
    process_pointer(dt);
    Input::state().text_input_wanted = wants_text_input();
}

void UiSystem::process_pointer(float dt) {
    const InputState& in = Input::state();
    const Vec2 p = in.pointer;
    bool ui_this_frame = false;
    if (in.down && in.up) {
        // Both edges in one frame: the order follows the final held state.
        if (in.held) {
            release(p);
            press(p);
        } else {
            press(p);
            ui_this_frame = ui_press_;
            release(p);
        }
    } else if (in.down) {
        press(p);
    } else if (in.up || (press_active_ && !in.held)) {
        // Also reached when the pointer is no longer held but no up edge came, so a press cannot
        // stay active forever.
        ui_this_frame = ui_press_;
        release(p);
    } else if (press_active_) {
        hold(p, dt);
    }
    if (in.wheel != Vec2(0.0f) && !dragging_)
        if (ScrollRect* s = handlers_at(p).scroll.get()) s->scroll_wheel(in.wheel);
    // The release frame counts as well, so game input does not take the end of a UI press for its
    // own. That is why ui_press_ is cleared only afterwards.
    if (ui_this_frame || (press_active_ && ui_press_)) Input::set_pointer_over_ui(true);
    if (!press_active_) ui_press_ = false;

    // Per-element work for everything shown, from the lists the elements keep of themselves.
    const std::vector<Ref<Joystick>> sticks = shown_elements<Joystick>();
    const std::vector<Ref<ScrollRect>> scrolls = shown_elements<ScrollRect>();
    const std::vector<Ref<InputField>> fields = shown_elements<InputField>();
    for (const Ref<Joystick>& r : sticks) {
        Joystick* j = r.get();
        // The joystick held by the pointer is driven by press() and hold(); the stick must not
        // override it.
        if (!j || j == joystick_.get()) continue;
        if (Input::has_stick())
            j->set_from_stick(Input::stick());
        else if (j->pressed())
            j->release();
        else
            j->settle();
    }
    for (const Ref<ScrollRect>& r : scrolls)
        if (ScrollRect* s = r.get()) s->tick(dt);

    if (InputField* f = focused_.get(); f && !f->is_active_and_enabled()) focus(nullptr);
    if (InputField* f = focused_field()) {
        bool enter = false;
        for (Key k : in.keys_down) {
            f->apply_key(k);
            if (k == Key::enter) enter = true;
        }
        f->apply_typing(Input::text_typed());
        // Focus is dropped only after the frame's keys and text are applied, so characters typed
        // together with enter are kept.
        if (enter || Input::get_key_down(Key::escape)) focus(nullptr);
    }
    for (const Ref<InputField>& r : fields)
        if (InputField* f = r.get()) f->sync_labels();
}

namespace {
// Fits a picture of `size` texels inside `r`, centred, keeping its aspect.
UiBox fit_aspect(const UiBox& r, const Vec2& size) {
    if (size.x <= 0.0f || size.y <= 0.0f || r.empty()) return r;
    const Vec2 box = r.size();
    // The tighter axis decides: a 200x100 picture in a 100x100 box gives min(0.5, 1) = 0.5, so it
    // is shown at 100x50.
    const float k = std::min(box.x / size.x, box.y / size.y);
    const Vec2 half = size * k * 0.5f;
    return UiBox{r.center() - half, r.center() + half};
}

void add_image(const Image& i, const UiDrawItem& base, float k, std::vector<UiDrawItem>& out) {
    using Fill = Image::FillMethod;
    UiDrawItem item = base;
    const Sprite* sprite = i.sprite.get();
    if (sprite) {
        item.sprite = sprite->file();
        item.sprite_missing = sprite->missing();
        // Done before any fill, so a partial fill cuts the fitted picture rather than the
        // element's full rect.
        if (i.preserve_aspect)
            item.rect =
                fit_aspect(item.rect, Vec2(float(sprite->width()), float(sprite->height())));
    }
    const bool nine = sprite && i.border != Vec4(0.0f);
    if (sprite)
        item.kind = nine ? UiDrawItem::Kind::nine_slice : UiDrawItem::Kind::sprite;
    else
        item.kind = i.rounded ? UiDrawItem::Kind::rounded : UiDrawItem::Kind::solid;
    item.corner_radius = i.corner_radius * k;
    item.border = i.border;
    item.border_scale = k;

    if (i.fill_method == Fill::horizontal || i.fill_method == Fill::vertical) {
        if (i.fill_amount() <= 0.0f) return;
        // linear_fill works y down; a world canvas is y up, so cut its mirror image.
        const auto mirror = [&](const UiBox& r) {
            return base.world ? UiBox{{r.min.x, -r.max.y}, {r.max.x, -r.min.y}} : r;
        };
        UiBox uv;
        // Mirroring twice restores the side: y from 2 to 5 becomes -5 to -2 for the cut, and the
        // result is flipped back. On a screen canvas both calls change nothing.
        item.rect = mirror(i.linear_fill(mirror(item.rect), &uv));
        if (!nine) item.uv = uv;
    } else if (i.fill_method == Fill::radial360) {
        if (i.fill_amount() <= 0.0f) return;
        item.kind = UiDrawItem::Kind::radial;
        item.fill_origin = std::clamp(i.fill_origin, 0, 3);
        item.fill_amount = i.fill_amount();
        item.fill_clockwise = i.fill_clockwise;
    }
    out.push_back(std::move(item));
}

// `caret`: bytes before a focused field's caret, or null for no caret.
void add_text(const Text& t, const UiDrawItem& base, float k, const size_t* caret,
              std::vector<UiDrawItem>& out) {
    // An empty label still yields an item when it has a caret; otherwise an empty focused field
    // would show none.
    if (t.text.empty() && !caret) return;
    UiDrawItem item = base;
    item.kind = UiDrawItem::Kind::text;
    // Replaces the colour in `base`, which may hold the tint of an image on the same object.
    item.color = t.color;
    item.text = t.text;
    item.font_size = t.font_size * k;
    item.outline_width = t.outline_width * k;
    item.outline_color = t.outline_color;
    item.align_x = t.align_x();
    item.align_y = t.align_y();
    item.wrap = t.wrap;
    item.caret = caret != nullptr;
    // Kept within the text: a caret at byte 7 of a 5-byte label is placed at 5.
    item.caret_at = caret ? std::min(*caret, t.text.size()) : 0;
    out.push_back(std::move(item));
}
}  // namespace

void UiSystem::build_draw_list(const Vec2& screen, std::vector<UiDrawItem>& out) {
    out.clear();
    std::vector<UiNode> nodes;
    std::unordered_map<const Image*, Vec4> tints;
    std::unordered_map<const Text*, size_t> carets;  // a focused field's label: its caret
    const double now = Time::time();
    // The items are made in a second pass because a button's graphic or a field's label may come
    // earlier in the walk than its owner, and its tint or caret must be known by then.
    UiLayout::walk(screen, [&](const UiNode& n) {
        nodes.push_back(n);
        if (const Button* b = enabled_component<Button>(n.object))
            if (const Image* g = b->graphic()) tints[g] = b->state_color();
        if (const InputField* f = enabled_component<InputField>(n.object))
            if (f->caret_visible(now))
                if (const Text* t = f->text_label.get()) carets[t] = f->caret_bytes();
    });
    for (const UiNode& n : nodes) {
        const Canvas& c = *n.canvas;
        const bool on_screen = c.mode == CanvasMode::screen;
        UiDrawItem base;
        base.world = !on_screen;
        if (!on_screen) base.to_world = c.transform()->local_to_world();
        base.rect = on_screen ? UiLayout::to_screen(n.rect, c, screen) : n.rect;
        base.clipped = n.clipped;
        if (n.clipped) {
            base.clip = on_screen ? UiLayout::to_screen(n.clip, c, screen) : n.clip;
            if (base.clip.intersect(base.rect).empty()) continue;  // scrolled out of view
        }
        // Scales lengths given in the element's own units: a canvas scale of 2 and an element
        // scale of 1.5 give 3, so font size 20 becomes 60. The absolute value keeps sizes positive
        // under a mirroring scale.
        const float k = c.scale_for(screen) * std::abs(n.scale.y);
        if (const Image* i = enabled_component<Image>(n.object)) {
            auto it = tints.find(i);
            base.color = it == tints.end() ? i->color : multiply(i->color, it->second);
            if (base.color.a > 0.0f) add_image(*i, base, k, out);
        }
        if (const Text* t = enabled_component<Text>(n.object))
            if (t->color.a > 0.0f) {
                const auto caret = carets.find(t);
                add_text(*t, base, k, caret == carets.end() ? nullptr : &caret->second, out);
            }
    }
}

}  // namespace kv
