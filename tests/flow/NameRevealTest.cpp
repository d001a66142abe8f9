// The opponents' name reveal in the real race scene: draws without repeats, what each card
// and each opponent ends with, the 0.1 s roulette beat, the 1 s pause, and an empty pool.
#include <gtest/gtest.h>

#include <set>

#include "flow/FlowTestSupport.h"
#include "flow/UiManager2.h"
#include "opponents/AiPlayer.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/RegisterGameTypes.h"

using namespace kv;

namespace {
// Relies on the order of a card's children: 0 carries the name's Text and 1 the flag's Image.
// Reordering them in the scene breaks the tests here.
GameObject* card_child(SceneHarness& h, int card, int child) {
    GameObject* c = h.object("ai_card_" + std::to_string(card));
    return c ? c->transform()->children()[size_t(child)]->game_object() : nullptr;
}
std::string card_name(SceneHarness& h, int card) {
    return card_child(h, card, 0)->get_component<Text>()->text;
}
bool joystick_shown(SceneHarness& h) {
    return h.object("joystick")->active_in_hierarchy();
}

struct Reveal {
    // The 3 is a size, not an element: it makes three empty lists, one for each card.
    std::vector<std::vector<std::string>> shown{3};  // each card's names, in the order shown
    double last_change = 0.0, race_start = 0.0, play = 0.0;
};

// Presses Play and steps until the joystick is shown, recording what every card shows.
Reveal run_reveal(SceneHarness& h) {
    Reveal r;
    EXPECT_TRUE(press_on(h, "btn_play"));
    r.play = Time::time();
    // RACER is the text the cards hold before the reveal. Starting from it keeps the placeholder
    // out of the recorded names.
    std::vector<std::string> now(3, "RACER");
    // Gives up after 480 frames, 8 s, so a reveal that never ends fails the caller's checks
    // instead of hanging.
    for (int frame = 0; frame < 60 * 8 && !joystick_shown(h); ++frame) {
        h.step();
        for (int c = 0; c < 3; ++c) {
            // Looking once a frame is enough, as a 0.1 s beat lasts about six frames. The same
            // name shown twice running leaves no second entry.
            const std::string n = card_name(h, c);
            if (n != now[size_t(c)]) {
                now[size_t(c)] = n;
                r.shown[size_t(c)].push_back(n);
                r.last_change = Time::time();
            }
        }
    }
    r.race_start = Time::time();
    return r;
}
}  // namespace

TEST(NameReveal, EachOpponentDrawsItsOwnIdentityAndTheRaceStartsASecondLater) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        SceneHarness h(register_game_types, seed);
        ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
        h.step();
        auto* ui = UiManager2::instance.get();
        ASSERT_TRUE(ui);
        // A copy, taken before Play, because the draws remove entries from the live list.
        const std::vector<AiDetails> pool = ui->players_Details;
        Reveal r = run_reveal(h);
        ASSERT_TRUE(joystick_shown(h));
        ASSERT_EQ(ui->ai_players_scene.size(), 3u);
        std::set<std::string> finals;
        for (int c = 0; c < 3; ++c) {
            ASSERT_FALSE(r.shown[size_t(c)].empty());
            const std::string final_name = card_name(h, c);
            // The name a card ends with must be the last one recorded during the roulette, so
            // nothing swaps it after the final beat.
            EXPECT_EQ(final_name, r.shown[size_t(c)].back());
            finals.insert(final_name);
            // The same identity floats above the opponent.
            EXPECT_EQ(ui->ai_players_scene[size_t(c)]->text, final_name);
            auto* card_flag = card_child(h, c, 1)->get_component<Image>();
            EXPECT_EQ(ui->ai_players_scene_flag[size_t(c)]->sprite, card_flag->sprite);
            EXPECT_TRUE(card_flag->sprite);
        }
        EXPECT_EQ(finals.size(), 3u);  // no repeats
        // The three drawn identities are gone from the pool and the rest remain, which is what
        // rules out repeats.
        EXPECT_EQ(ui->players_Details.size(), pool.size() - 3);
        for (const AiDetails& left : ui->players_Details) EXPECT_FALSE(finals.count(left.name));
        // Measured from the last visible name change to the joystick's appearance; a frame and a
        // half of slack covers the sampling once a frame.
        EXPECT_NEAR(r.race_start - r.last_change, 1.0, 1.5 / 60);
        EXPECT_FALSE(h.object("start_game")->active_in_hierarchy());
        EXPECT_TRUE(h.object("ingame_panel")->active_in_hierarchy());
    }
}

// Before Play the opponents have no names yet, so nothing of their tags shows on the start
// screen (a flag alone floated at its edge); the reveal shows each flag with its name.
TEST(NameReveal, NoOpponentFlagShowsOnTheStartScreenBeforeItsName) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    h.step(3);
    const std::vector<AiPlayer*> opponents = GameObject::find_objects_of_type<AiPlayer>();
    ASSERT_EQ(opponents.size(), 3u);
    for (AiPlayer* ai : opponents) {
        ASSERT_TRUE(ai->flag && ai->name);
        EXPECT_FALSE(ai->flag->game_object()->active_in_hierarchy()) << ai->game_object()->name();
        EXPECT_EQ(ai->name->text, "");
    }
    run_reveal(h);
    ASSERT_TRUE(joystick_shown(h));
    for (AiPlayer* ai : opponents) {
        EXPECT_TRUE(ai->flag->game_object()->active_in_hierarchy()) << ai->game_object()->name();
        EXPECT_TRUE(ai->flag->sprite);
        EXPECT_NE(ai->name->text, "");
    }
}

TEST(NameReveal, TheFirstNameShowsATenthOfASecondAfterTheCard) {
    SceneHarness h(register_game_types, 9);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    h.step();
    ASSERT_TRUE(press_on(h, "btn_play"));
    EXPECT_TRUE(h.object("ai_card_0")->active_self());
    EXPECT_EQ(card_name(h, 0), "RACER");
    // The extra step lets the beat land when the summed frame times fall just short of 0.1 s.
    h.step_seconds(0.1);
    h.step();
    EXPECT_NE(card_name(h, 0), "RACER");
}

TEST(NameReveal, AnEmptyPoolLeavesTheCardsAsTheyWereAndStillStartsTheRace) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    h.step();
    // Emptied after the scene's start and before Play, so the reveal finds nobody to draw.
    UiManager2::instance->players_Details.clear();
    Reveal r = run_reveal(h);
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(r.shown[size_t(c)].empty());
        EXPECT_EQ(card_name(h, c), "RACER");
    }
    // No beats are played, so just the 1 s pause lies between Play and the race. The slack is
    // wider than above because the start time is taken after the two steps of the press.
    EXPECT_NEAR(r.race_start - r.play, 1.0, 3.5 / 60);
}

// Once the reveal has shown every card, a player reads each one whole: the cards stand clear of
// one another, of the name field above them and of the shop button below them (which covered
// the last card's left end).
TEST(NameReveal, TheCardsStandClearOfTheNameFieldAndTheShopButton) {
    SceneHarness h(register_game_types, 1);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    h.step();
    ASSERT_TRUE(press_on(h, "btn_play"));
    GameObject* last = h.object("ai_card_2");
    ASSERT_NE(last, nullptr);
    for (int frame = 0; frame < 60 * 8 && !last->active_in_hierarchy(); ++frame) h.step();
    h.step_seconds(0.3);  // the card's pop-in has ended
    const std::vector<std::string> ids = {"name_field", "my_player", "ai_card_0",
                                          "ai_card_1",  "ai_card_2", "btn_skin"};
    std::vector<UiBox> rects;
    for (const std::string& id : ids) {
        GameObject* go = h.object(id);
        ASSERT_TRUE(go && go->active_in_hierarchy()) << id << " is not shown";
        rects.push_back(UiSystem::screen_rect(go));
        ASSERT_FALSE(rects.back().empty()) << id;
    }
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_TRUE(rects[i].intersect(rects[j]).empty())
                << ids[i] << " [" << rects[i].min.y << ", " << rects[i].max.y << "] overlaps "
                << ids[j] << " [" << rects[j].min.y << ", " << rects[j].max.y << "]";
}
