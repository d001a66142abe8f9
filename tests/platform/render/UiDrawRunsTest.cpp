/*
 * Checks how UiDrawRuns sorts shapes into runs that can be drawn together without changing what
 * covers what. A shape's box is announced with begin_shape, run_for then picks a run for a key,
 * add files a range of vertices under that run, and gather writes the vertices out run by run. One
 * vertex stands for each piece or part, so the gathered numbers read directly as drawing order.
 * The clip test stops at run_for and compares run indexes alone.
 */
#include "platform/render/UiDrawRuns.h"

#include <gtest/gtest.h>

#include <random>

using namespace kv;

namespace {

struct Piece {
    float x0, y0, x1, y1;
    int shade;
    uint32_t texture;
};

// Leaves the clip fields at their defaults, which the clip test relies on as the unclipped key.
UiRunKey key_of(int shade, uint32_t texture = 0) {
    UiRunKey k;
    k.shade = shade;
    k.texture = texture;
    return k;
}

// Adds each piece as a shape of its own with one vertex (its index); returns the vertices in
// drawing order.
std::vector<int> draw(UiDrawRuns& runs, const std::vector<Piece>& pieces) {
    // Clearing first lets a caller pass the same object again, as the random test does for its 200
    // trials.
    runs.clear();
    std::vector<int> vertices;
    for (const Piece& p : pieces) {
        runs.begin_shape(p.x0, p.y0, p.x1, p.y1);
        const uint32_t run = runs.run_for(key_of(p.shade, p.texture));
        // The size is read before the push below, so it is the index the new vertex is about to
        // get.
        runs.add(run, uint32_t(vertices.size()), 1);
        vertices.push_back(int(vertices.size()));
    }
    std::vector<int> out;
    runs.gather(vertices, out);
    return out;
}

bool overlap(const Piece& a, const Piece& b) {
    // Strict comparisons make boxes that share just an edge count as apart: 0..100 and 100..200 do
    // not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

// Panels with their labels and icons side by side: one call per kind, not one per piece.
TEST(UiDrawRuns, SeparatePiecesOfAlternatingKindsShareOneRunPerKind) {
    std::vector<Piece> pieces;
    for (int row = 0; row < 4; ++row) {
        // Rows start 100 apart and panels are 80 high, so no row overlaps another.
        const float y = float(row) * 100.0f;
        pieces.push_back({0, y, 400, y + 80, 0, 0});  // panel
        pieces.push_back({10, y + 10, 300, y + 70, 2, 0});  // its label, on top of it
        pieces.push_back({320, y + 10, 390, y + 70, 1, 7});  // its icon
    }
    UiDrawRuns runs;
    const std::vector<int> order = draw(runs, pieces);
    // Asserted rather than expected, because runs()[1] is read below.
    ASSERT_EQ(runs.runs().size(), 3u);
    EXPECT_EQ(order, (std::vector<int>{0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11}));
    // The label run follows the four panels, so it starts at 4 and holds vertices 1, 4, 7 and 10.
    EXPECT_EQ(runs.runs()[1].first, 4u);
    EXPECT_EQ(runs.runs()[1].count, 4u);
}

TEST(UiDrawRuns, APieceIsNeverMovedUnderOneItWasDrawnOver) {
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        std::vector<int> order;
    };
    // In the second case, label 3 at x 300 is clear of panel 2 (20..80) and can be drawn before it
    // with label 1. Label 4 (30..70) lies on that panel and must follow it, which gives 0, 1, 3,
    // 2, 4.
    const std::vector<Case> cases = {
        {"a panel over a label cannot join the panel beneath that label",
         {{0, 0, 100, 100, 0, 0}, {10, 10, 90, 90, 2, 0}, {50, 50, 150, 150, 0, 0}},
         {0, 1, 2}},
        {"a label away from the later panel joins the first labels; one on that panel may not",
         {{0, 0, 100, 100, 0, 0},
          {10, 10, 90, 90, 2, 0},
          {20, 20, 80, 80, 0, 0},
          {300, 0, 400, 100, 2, 0},
          {30, 30, 70, 70, 2, 0}},
         {0, 1, 3, 2, 4}},
        {"rectangles that only touch share no pixel",
         {{0, 0, 100, 100, 0, 0}, {100, 0, 200, 100, 2, 0}, {200, 0, 300, 100, 0, 0}},
         {0, 2, 1}},
        {"pictures of different textures are different runs",
         {{0, 0, 10, 10, 1, 1}, {20, 0, 30, 10, 1, 2}, {40, 0, 50, 10, 1, 1}},
         {0, 2, 1}},
    };
    for (const Case& c : cases) {
        UiDrawRuns runs;
        EXPECT_EQ(draw(runs, c.pieces), c.order) << c.what;
    }
}

// Whatever the pieces, any two that overlap are drawn in the order they were given.
TEST(UiDrawRuns, RandomPiecesKeepTheOrderOfEveryOverlappingPair) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0.0f, 500.0f), size(1.0f, 150.0f);
    std::uniform_int_distribution<int> shade(0, 2), texture(1, 3);
    UiDrawRuns runs;
    size_t total_runs = 0, total_pieces = 0;
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Piece> pieces(40);
        for (Piece& p : pieces) {
            p.x0 = pos(rng), p.y0 = pos(rng);
            p.x1 = p.x0 + size(rng), p.y1 = p.y0 + size(rng);
            p.shade = shade(rng);
            // Only shade 1 varies its texture, so there are at most five distinct keys: shades 0
            // and 2, plus shade 1 with three textures.
            p.texture = p.shade == 1 ? uint32_t(texture(rng)) : 0;
        }
        const std::vector<int> order = draw(runs, pieces);
        ASSERT_EQ(order.size(), pieces.size());
        std::vector<size_t> slot(pieces.size());
        // Inverts the order: slot[i] is the position at which piece i is drawn, so two pieces can
        // be compared directly.
        for (size_t k = 0; k < order.size(); ++k) slot[size_t(order[k])] = k;
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                if (overlap(pieces[i], pieces[j])) {
                    ASSERT_LT(slot[i], slot[j]) << "trial " << trial << ": " << i << ", " << j;
                }
            }
        // The totals reach 8000 pieces, so the final check needs fewer than 4000 runs, under 20
        // per trial on average.
        total_runs += runs.runs().size(), total_pieces += pieces.size();
    }
    // And the reordering does merge: far fewer runs than pieces.
    EXPECT_LT(total_runs * 2, total_pieces);
}

TEST(UiDrawRuns, PartsOfOneShapeInDifferentRunsDoNotHoldEachOtherBack) {
    UiDrawRuns runs;
    std::vector<int> vertices;
    // Two rounded panels: each a rim (picture) and a middle (plain colour) within one box.
    for (float x : {0.0f, 200.0f}) {
        runs.begin_shape(x, 0, x + 100, 100);
        for (int shade : {1, 0}) {
            // Both parts are filed under one begin_shape, so the middle shares its rim's box
            // without counting as a separate shape over it.
            runs.add(runs.run_for(key_of(shade, shade == 1 ? 5 : 0)), uint32_t(vertices.size()), 1);
            vertices.push_back(int(vertices.size()));
        }
    }
    std::vector<int> out;
    runs.gather(vertices, out);
    EXPECT_EQ(runs.runs().size(), 2u);
    // Rims 0 and 2 come first, then middles 1 and 3, so each middle is still drawn after its own
    // rim.
    EXPECT_EQ(out, (std::vector<int>{0, 2, 1, 3}));
}

TEST(UiDrawRuns, PiecesInDifferentClipRectanglesAreDifferentRuns) {
    UiDrawRuns runs;
    // Shade and texture are equal in both keys, leaving the clip rectangle as the sole difference.
    UiRunKey a = key_of(0), b = key_of(0);
    a.clipped = b.clipped = true;
    a.clip[2] = a.clip[3] = 100;
    b.clip[2] = b.clip[3] = 50;
    runs.begin_shape(0, 0, 10, 10);
    const uint32_t ra = runs.run_for(a);
    runs.begin_shape(20, 0, 30, 10);
    const uint32_t rb = runs.run_for(b);
    // This third box is clear of the other two, so overlap cannot be what decides the run; only
    // the key can.
    runs.begin_shape(40, 0, 50, 10);
    EXPECT_NE(ra, rb);
    EXPECT_EQ(runs.run_for(a), ra);
    EXPECT_NE(runs.run_for(key_of(0)), ra);  // unclipped
}
