// The bots remember what they found and look again only when the scene could answer otherwise:
// their answers must stay those of a fresh look-up through every change.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "autoplay/BotScreen.h"
#include "autoplay/Sighting.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

using namespace kv;

TEST(BotSighting, RememberedAnswersStayThoseOfAFreshLookUp) {
    World w;
    w.make_current();
    GameObject* panel = w.create_object("panel");
    GameObject* first = w.create_object("btn_next");
    first->transform()->set_parent(panel->transform(), false);
    GameObject* later = w.create_object("btn_next");
    later->set_active(false);
    later->set_tag("Player");

    int finds = 0;
    Sighting<GameObject> seen;
    const auto look = [&] {
        return seen.get([&] {
            ++finds;
            return GameObject::find("btn_next");
        });
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"nothing changed", [] {}},
        {"its panel hidden, the later one shown",
         [&] {
             panel->set_active(false);
             later->set_active(true);
         }},
        {"the first shown again (it comes first)", [&] { panel->set_active(true); }},
        {"the first destroyed", [&] { w.destroy(first); }},
        {"freed", [&] { w.flush_destroyed(); }},
        {"renamed away", [&] { later->set_name("btn_retry"); }},
        {"a new one made", [&] { w.create_object("btn_next"); }},
        {"the scene replaced", [&] { w.replace_scene("Next"); }},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(look(), GameObject::find("btn_next")) << s.what;
        EXPECT_EQ(BotScreen::find("btn_retry"), GameObject::find("btn_retry")) << s.what;
        EXPECT_EQ(BotScreen::find_tagged("Player"), GameObject::find_with_tag("Player")) << s.what;
    }
    // Asked again with nothing changed, it does not search.
    const int before = finds;
    for (int i = 0; i < 10; ++i) look();
    EXPECT_EQ(finds, before);

    // A new world with an object of the same name: the old answer is not kept.
    World other;
    other.make_current();
    GameObject* there = other.create_object("btn_next");
    EXPECT_EQ(look(), there);
    EXPECT_EQ(BotScreen::find("btn_next"), there);
    w.make_current();
}
