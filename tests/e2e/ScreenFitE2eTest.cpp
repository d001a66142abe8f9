// What the real game draws stays inside its boxes: pictures of the windowed game under the
// offscreen video driver, compared pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Picture.h"
#include "RunHelpers.h"

// A name as wide as the field takes (twelve W) is drawn shrunk to fit; the blinking caret after
// it stands at the end of the shrunk text, inside the field, not where the unshrunk text would
// end (it stood out on the road beside the field). The caret shows for half a second after
// typing and hides for the next half: the two pictures differ by the caret alone.
TEST(ScreenFit, TheNameFieldsCaretStaysInsideTheFieldWhenTheNameFillsIt) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const TempDir dir("name_caret");
    const std::string script = dir.path() + "/name.json";
    std::ofstream(script) << R"({"events": [
        {"t": 0.5, "pointer": [270, 440], "held": true},
        {"t": 0.6, "pointer": [270, 440], "held": false},
        {"t": 0.8, "text": "WWWWWWWWWWWW"}]})";
    ASSERT_EQ(run_kestrovan("--data-dir '" + dir.path() + "' --scene GamePlay --seed 1 --input '" +
                            script + "' --screenshot 1.0:'" + dir.path() +
                            "/on.png' --screenshot 1.5:'" + dir.path() + "/off.png' --seconds 1.6"),
              0);
    const Picture on = Picture::load_png(dir.path() + "/on.png"),
                              off = Picture::load_png(dir.path() + "/off.png");
    ASSERT_EQ(on.width, 540);
    ASSERT_EQ(off.width, on.width);
    ASSERT_EQ(off.height, on.height);
    // The field is 400 x 84 around (270, 440), its text box 360 x 70 in the middle of it; the
    // caret after a text that fills the box stands at its edge.
    int inside = 0, outside = 0;
    for (int y = 390; y < 490; ++y)
        for (int x = 0; x < on.width; ++x)
            if (on.at(x, y) != off.at(x, y)) (x >= 88 && x < 460 ? inside : outside) += 1;
    EXPECT_GT(inside, 20) << "no caret drawn in the field";
    EXPECT_EQ(outside, 0) << "the caret is drawn outside the field";
}
