// The autoplayed race under the offscreen video driver saves two pictures of the lit course.
// The checks read the pixels: the racer colours of the pushers and the hero, the hero's red
// dumbbells lying in the field, a sky gradient at the top edges, and shadows on the ground (same
// material, clearly darker than its lit part).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Picture.h"
#include "RunHelpers.h"

namespace {
// The racer colours as they come out lit, shaded and fogged (materials racer_*, pusher_*):
// red #e8322b, blue #2a6ff0, yellow #ffc81e, green #2fbf4a. The bounds keep out the sky
// (#94c2ed-ish), the lit grass (r ~150) and its shadow (g - r ~ 70), the cream push ground
// and the orange of the hero's puppet parts.
bool hero_red(Rgb p) {
    return p.r >= 170 && p.g <= 110 && p.b <= 100 && p.r - p.g >= 110;
}
bool racer_blue(Rgb p) {
    return p.b >= 170 && p.r <= 100 && p.g >= 70 && p.g <= 175 && p.b - p.g >= 60;
}
bool racer_yellow(Rgb p) {
    return p.r >= 200 && p.g >= 150 && p.g <= p.r && p.b <= 90 && p.r - p.b >= 150;
}
bool racer_green(Rgb p) {
    return p.g >= 150 && p.r <= 110 && p.b <= 140 && p.g - p.r >= 100 && p.g - p.b >= 80;
}

// Any face of the red material, lit or turned from the light: red well above green and blue.
// The orange boost button, the skin and the pets' browns have too much green.
bool any_red(Rgb p) {
    return p.r >= 90 && p.r >= 2 * p.g + 10 && p.r >= 2 * p.b + 10;
}

/// The red dumbbells lying in the picture. A dumbbell lies across the course, so it shows as a
/// small bar much wider than tall, with a plate at each end clearly taller than the handle
/// between them. The red hero, its block and the cone over it, the mass bar and the red stripe
/// of a flag are red too but have none of that profile.
int red_dumbbells(const Picture& pic) {
    std::vector<char> seen(static_cast<size_t>(pic.width) * pic.height, 0);
    auto index = [&](int x, int y) { return static_cast<size_t>(y) * pic.width + x; };
    int found = 0;
    std::vector<std::pair<int, int>> todo, blob;
    for (int y0 = 0; y0 < pic.height; ++y0)
        for (int x0 = 0; x0 < pic.width; ++x0) {
            if (seen[index(x0, y0)] || !any_red(pic.at(x0, y0))) continue;
            // One 8-connected patch of red.
            blob.clear();
            todo.assign(1, {x0, y0});
            seen[index(x0, y0)] = 1;
            int left = x0, right = x0, top = y0, bottom = y0;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                blob.push_back({x, y});
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= pic.width || ny >= pic.height) continue;
                        if (seen[index(nx, ny)] || !any_red(pic.at(nx, ny))) continue;
                        seen[index(nx, ny)] = 1;
                        todo.push_back({nx, ny});
                    }
            }
            const int w = right - left + 1, h = bottom - top + 1;
            if (w < 8 || w > 80 || w < 2 * h) continue;
            std::vector<int> column(static_cast<size_t>(w), 0);
            for (const auto& [x, y] : blob) ++column[static_cast<size_t>(x - left)];
            const int quarter = std::max(1, w / 4);
            const int plate = std::min(*std::max_element(column.begin(), column.begin() + quarter),
                                       *std::max_element(column.end() - quarter, column.end()));
            const int handle = *std::max_element(column.begin() + (w / 2 - w / 8),
                                                 column.begin() + (w / 2 + w / 8 + 1));
            if (plate >= 3 && 10 * handle <= 6 * plate) ++found;
        }
    return found;
}

// Chromaticity: the colour with its brightness taken out, so one material lit and in shadow
// compare equal.
std::array<double, 3> chroma(Rgb p) {
    const double s = std::max(1, p.sum());
    return {p.r / s, p.g / s, p.b / s};
}

/// Pixels of the ground material `mat` that lie in shadow: the same chromaticity as the
/// material, and a brightness between half and 0.8 of the material's lit brightness (the
/// brightness most of its pixels have). Side faces turned away from the light come out at
/// about 0.4 and are not counted.
int shadow_pixels(const Picture& pic, Rgb mat) {
    const auto want = chroma(mat);
    auto same_material = [&](Rgb p) {
        if (p.sum() < 60) return false;
        const auto c = chroma(p);
        for (int i = 0; i < 3; ++i)
            if (std::abs(c[i] - want[i]) > 0.02) return false;
        return true;
    };
    std::map<int, int> brightness;  // sum of channels in steps of 6 -> pixels
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (Rgb p = pic.at(x, y); same_material(p)) ++brightness[p.sum() / 6];
    if (brightness.empty()) return 0;
    const auto lit_step = std::max_element(brightness.begin(), brightness.end(),
                                           [](auto a, auto b) { return a.second < b.second; });
    const double lit = lit_step->first * 6 + 3;
    int n = 0;
    for (const auto& [step, pixels] : brightness) {
        const double s = step * 6 + 3;
        if (s >= 0.5 * lit && s <= 0.8 * lit) n += pixels;
    }
    return n;
}

/// The top rows at one side column, where the course does not reach: every pixel sky blue,
/// neighbouring rows nearly the same colour, and the colour at the top clearly different from
/// the colour further down.
::testing::AssertionResult sky_gradient(const Picture& pic, int x) {
    constexpr int rows = 90;
    for (int y = 0; y < rows; ++y) {
        const Rgb p = pic.at(x, y);
        if (!(p.b >= 150 && p.b >= p.r + 40 && p.b >= p.g + 15))
            return ::testing::AssertionFailure()
                   << "column " << x << " row " << y << " is not sky blue: " << p.r << "," << p.g
                   << "," << p.b;
        if (y > 0) {
            const Rgb q = pic.at(x, y - 1);
            if (std::abs(p.r - q.r) > 4 || std::abs(p.g - q.g) > 4 || std::abs(p.b - q.b) > 4)
                return ::testing::AssertionFailure()
                       << "column " << x << " jumps in colour at row " << y;
        }
    }
    const Rgb top = pic.at(x, 0), low = pic.at(x, rows - 1);
    const int change = std::abs(top.r - low.r) + std::abs(top.g - low.g) + std::abs(top.b - low.b);
    if (change < 9)
        return ::testing::AssertionFailure()
               << "column " << x << " is flat over the top rows (change " << change << ")";
    return ::testing::AssertionSuccess();
}

// The racers, the hero's dumbbells, the sky and the shadows in one picture.
void expect_the_lit_course_with_the_racers_and_the_hero(const Picture& pic) {
    ASSERT_EQ(pic.width, 540);
    ASSERT_EQ(pic.height, 960);

    // The pushers of the four racers (a box face is a few thousand pixels even far up the
    // course; the red one is the hero's and the hero wears red too).
    EXPECT_GE(pic.count(hero_red), 1500);
    EXPECT_GE(pic.count(racer_blue), 1500);
    EXPECT_GE(pic.count(racer_yellow), 1500);
    EXPECT_GE(pic.count(racer_green), 1500);

    // The hero's own dumbbells: at 3 s its first stage's, at 20 s its second stage's, where
    // a load takes fewer than the stage holds. (One in reach of the hero or cut by the
    // picture's edge may not count; two clear ones must.)
    EXPECT_GE(red_dumbbells(pic), 2);

    // The sky shows past the course's edges at the top of the portrait view.
    EXPECT_TRUE(sky_gradient(pic, 0) || sky_gradient(pic, pic.width - 1))
        << sky_gradient(pic, 0).message() << "; " << sky_gradient(pic, pic.width - 1).message();

    // The racers and boxes throw shadows on the grass (ground_base) or on the push lane
    // (ground_push).
    const int on_grass = shadow_pixels(pic, {0x7c, 0xcf, 0x5a});
    const int on_lane = shadow_pixels(pic, {0xd9, 0xc7, 0xa3});
    EXPECT_GE(std::max(on_grass, on_lane), 1000) << "grass " << on_grass << ", lane " << on_lane;
}

// The follow camera frames the hero in the lower half of the portrait view, where a thumb on
// the joystick does not hide the course ahead; by 3 s the start screen has gone. The hero runs
// among its dumbbells, slim at 3 s and nearly full at 20 s (about 800 and 1000 red pixels below
// the middle).
void expect_the_hero_in_the_lower_half(const Picture& pic) {
    EXPECT_GE(pic.count(hero_red, 480, 960), 500);
}
}  // namespace

// One run of the game takes both pictures, and every check reads both: the game is the slow
// part, so it runs once in the one process ctest starts for this test.
TEST(RaceScreenshot, BothPicturesShowTheLitCourseTheRacersAndTheHeroInTheLowerHalf) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no display server needed
    const TempDir dir_tmp("race_screenshot");
    const std::string& dir = dir_tmp.path();
    ASSERT_EQ(run_kestrovan("--data-dir '" + dir +
                            "' --scene GamePlay --level 0 --seed 1 --autoplay --screenshot 3:'" +
                            dir + "/a.png' --screenshot 20:'" + dir + "/b.png' --seconds 21"),
              0);
    const Picture pictures[] = {Picture::load_png(dir + "/a.png"), Picture::load_png(dir + "/b.png")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "picture at 3 s" : "picture at 20 s");
        {
            SCOPED_TRACE("the lit course with the racers and the hero");
            expect_the_lit_course_with_the_racers_and_the_hero(pictures[i]);
        }
        {
            SCOPED_TRACE("the hero in the lower half");
            expect_the_hero_in_the_lower_half(pictures[i]);
        }
    }
}
