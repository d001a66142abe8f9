// Render benchmark: frames of a race-sized scene drawn offscreen (SDL's offscreen driver, so it
// runs with no display server), each frame a whole game step plus the 3D and UI passes and the
// present. The frames are run twice from a fresh load: once as the game runs them (the driver
// may still be drawing one frame while the next is stepped), once with a finish per frame
// (glFinish: each frame's drawing done before the next starts). Each pass reports frames per
// second and the p50 / p95 / p99 frame time. On software GL the rasteriser runs on the CPU too:
//   LP_NUM_THREADS=2 build/release/bench/bench_render [SceneName] [frames] [WxH] [scale|auto]
//   [linear|nearest] [lead-in seconds]
// WxH is the window (540x960); the 3D pass draws at `scale` of it (1), or at the scale chosen
// from the frame times as the windowed game does ("auto", from the render settings), and
// reaches the window "linear" or "nearest" (the render settings' filter when not given).
// A named scene (GamePlay) is played by the autoplay bot. A lead-in (0 s) plays that many
// seconds of game before the measured frames, undrawn: GamePlay's first 3 s or so are the level's
// start screen, and at about 8 s the bot takes the boost video, so a 3 s lead-in and 240 frames
// measure the race itself.
// With no scene name (or "-") it draws a generated course: ground pieces for six stages, rows of
// dumbbells, four puppet racers with their pushers, and a screen canvas with a bar and text.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/Window.h"
#include "platform/app/WindowFrame.h"
#include "platform/core/Assets.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/RenderScale.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

using nlohmann::json;

namespace {

// Measures whole frames, from game step to buffer swap, on either a scene named on the command
// line or a course composed here as JSON. The small builders return JSON pieces, generated_course
// joins them into one text, and the harness loads that text in place of a scene file. main opens
// the window first, then loads the scene and initialises the renderer; any failure there ends the
// run with status 1. Each pass appends one sample to four parallel series, and these are sorted
// into percentiles only after the loop, so that work stays out of the timings.
json object(const std::string& id, Vec3 pos, json components, Vec3 scale = Vec3(1.0f)) {
    return {{"id", id},
            {"name", id},
            {"position", {pos.x, pos.y, pos.z}},
            {"scale", {scale.x, scale.y, scale.z}},
            {"components", std::move(components)}};
}

// Returns a list holding one component, the shape object() expects. The json::array call spells
// the list out, because nlohmann turns a braced list into an object when every element is a pair
// that starts with a string.
json renderer(const std::string& mesh, const std::string& material) {
    return json::array({{{"type", "MeshRenderer"},
                         {"fields",
                          {{"mesh", "meshes/" + mesh + ".json"},
                           {"materials", {"materials/" + material + ".json"}}}}}});
}

// Makes 240 ground tiles (6 stages x 10 rows x 4 lanes), 192 dumbbells (6 x 4 x 8), four racers of
// six parts each and four pushers, besides the camera, light and canvas. Nothing is random, so
// each run draws the same course.
std::string generated_course() {
    json objects = json::array();
    objects.push_back({{"id", "camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 9, -12}},
                       {"rotation", {32, 0, 0}},
                       {"components", {{{"type", "Camera"}}}}});
    objects.push_back(
        {{"id", "sun"}, {"rotation", {50, 30, 0}}, {"components", {{{"type", "Light"}}}}});
    const char* surfaces[] = {"ground", "water", "ice", "grass", "sand", "bars"};
    const char* racers[] = {"racer_red", "racer_blue", "racer_yellow", "racer_green"};
    for (int stage = 0; stage < 6; ++stage)
        for (int row = 0; row < 10; ++row)
            for (int lane = 0; lane < 4; ++lane) {
                // Lanes sit at x = -6, -2, 2 and 6. Ten rows 4 apart fill the 40 between stages,
                // so the tile spacing carries on across a border: the last row of stage 0 is at z
                // = 36 and the first of stage 1 at z = 40.
                const Vec3 p(float(lane) * 4.0f - 6.0f, -0.2f, float(stage * 40 + row * 4));
                objects.push_back(object("g" + std::to_string(stage) + "_" + std::to_string(row) +
                                             "_" + std::to_string(lane),
                                         p, renderer("ground_tile", surfaces[stage])));
            }
    // Runs on across all three loops, which keeps the ids unique from d0 to d191.
    int n = 0;
    for (int stage = 0; stage < 6; ++stage)
        for (int lane = 0; lane < 4; ++lane)
            for (int k = 0; k < 8; ++k) {
                // Odd and even dumbbells stand on opposite sides of the lane's centre. In lane 0,
                // k = 0 gives x = -6.8 and k = 1 gives x = -5.2; along the stage they run from 4
                // to 25 past its start.
                const Vec3 p(float(lane) * 4.0f - 6.0f + (k % 2 ? 0.8f : -0.8f), 0.3f,
                             float(stage * 40 + 4 + k * 3));
                objects.push_back(
                    object("d" + std::to_string(n++), p, renderer("dumbbell", racers[lane])));
            }
    for (int lane = 0; lane < 4; ++lane) {
        const float x = float(lane) * 4.0f - 6.0f;
        // The root draws nothing itself. It carries the lane's x, and the parts below are written
        // as offsets that are the same in every lane.
        json racer = object("racer" + std::to_string(lane), Vec3(x, 0, 0), json::array());
        // The torso is the only skinned part. Its blend weight falls with the lane, 100, 75, 50
        // and 25, so the four torsos do not share one weight.
        racer["children"] = json::array(
            {object("torso" + std::to_string(lane), Vec3(0, 1.1f, 0),
                    {{{"type", "SkinnedMeshRenderer"},
                      {"fields",
                       {{"mesh", "meshes/torso.json"},
                        {"materials", {"materials/" + std::string(racers[lane]) + ".json"}},
                        {"blend_weights", {100.0f - 25.0f * float(lane)}}}}}}),
             object("head" + std::to_string(lane), Vec3(0, 2.1f, 0), renderer("sphere", "white"),
                    Vec3(0.6f)),
             object("arm_l" + std::to_string(lane), Vec3(-0.6f, 1.2f, 0),
                    renderer("capsule", racers[lane]), Vec3(0.25f, 0.35f, 0.25f)),
             object("arm_r" + std::to_string(lane), Vec3(0.6f, 1.2f, 0),
                    renderer("capsule", racers[lane]), Vec3(0.25f, 0.35f, 0.25f)),
             object("leg_l" + std::to_string(lane), Vec3(-0.25f, 0.35f, 0),
                    renderer("capsule", racers[lane]), Vec3(0.28f, 0.35f, 0.28f)),
             object("leg_r" + std::to_string(lane), Vec3(0.25f, 0.35f, 0),
                    renderer("capsule", racers[lane]), Vec3(0.28f, 0.35f, 0.28f))});
        objects.push_back(racer);
        objects.push_back(object("pusher" + std::to_string(lane), Vec3(x, 0.75f, 6.0f),
                                 renderer("box", racers[lane]), Vec3(2.5f, 1.5f, 1.5f)));
    }
    // The corner radius of 18 is half the height of 36, which rounds the ends fully. The bar takes
    // up 40 + 36 = 76 units from the top, so the label's offset of 90 clears it.
    json bar = {{"id", "bar"},
                {"components",
                 {{{"type", "RectLayout"},
                   {"fields",
                    {{"anchor_min", {0.5, 1}},
                     {"anchor_max", {0.5, 1}},
                     {"pivot", {0.5, 1}},
                     {"size_delta", {420, 36}}}}},
                  {{"type", "Image"},
                   {"fields",
                    {{"color", {0.1, 0.8, 0.2, 1}},
                     {"fill_method", 1},
                     {"fill_amount", 0.6},
                     {"rounded", true},
                     {"corner_radius", 18}}}}}},
                {"position", {0, -40, 0}}};
    json label = {{"id", "label"},
                  {"components",
                   {{{"type", "RectLayout"},
                     {"fields",
                      {{"anchor_min", {0, 1}},
                       {"anchor_max", {1, 1}},
                       {"pivot", {0.5, 1}},
                       {"size_delta", {0, 80}}}}},
                    {{"type", "Text"},
                     {"fields", {{"text", "LEVEL 1"}, {"font_size", 56}, {"outline_width", 4}}}}}},
                  {"position", {0, -90, 0}}};
    objects.push_back(
        {{"id", "canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {bar, label}}});
    return json{{"objects", objects}}.dump();
}

// Nearest-rank percentile. The vector is taken by value, so sorting leaves the caller's samples in
// frame order. With 600 samples, p = 0.95 gives 0.95 x 599 + 0.5 = 569.55, hence index 569. The
// min keeps the index inside the vector, and an empty one yields 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// The clock id decides whose CPU time is read, the calling thread's or the whole process's.
// Callers subtract two readings of the same clock.
double cpu_ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct PassResult {
    bool ok = false;
    double fps = 0;
    std::vector<double> total_ms, main_cpu_ms, all_cpu_ms, game_ms, scales;
    size_t items = 0;
    RenderStats stats;
};

struct BenchOptions {
    std::string scene;
    int frames = 600;
    double lead_in = 0;  // seconds of game stepped, undrawn, before the measured frames
    RenderScaleConfig scale;
};

PassResult run_pass(Window& w, const BenchOptions& b, bool finish) {
    PassResult out;
    SceneHarness h(register_game_types);
    const std::string& scene = b.scene;
    const bool is_file = scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0;
    const bool loaded = scene.empty() ? h.load_text(generated_course())
                        : is_file     ? h.load_file(scene)
                                      : h.load_scene(scene);
    if (!loaded) {
        std::fprintf(stderr, "bench_render: %s\n", h.last_error().c_str());
        return out;
    }
    WindowFrame frame;
    if (Status s = frame.init(Assets::root(), b.scale.nearest, b.scale.hard_shadow_scale); !s) {
        std::fprintf(stderr, "bench_render: %s\n", s.error().c_str());
        return out;
    }
    const Vec2 screen(float(w.width()), float(w.height()));
    Input::state().screen = screen;
    // A named scene is played by the autoplay bot, through input, as in the game.
    std::unique_ptr<InputSource> bot;
    if (!scene.empty()) {
        bot = make_autoplay();
        InputSource* bp = bot.get();
        h.loop().add_hook(FramePhase::input, [bp, screen](float) {
            Input::state().screen = screen;
            bp->poll(Time::frame_count(), Time::time());
        });
    }
    for (int i = 0; i < int(std::lround(b.lead_in * 60.0)); ++i) h.step(1);
    RenderScale scale(b.scale);
    frame.set_scene_scale(scale.scale());

    // BENCH_RENDER_PNG=file saves the frame halfway through, to look at what was measured.
    const char* shot = std::getenv("BENCH_RENDER_PNG");
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    for (int i = 0; i < b.frames; ++i) {
        const auto t0 = clock::now();
        const double c0 = cpu_ms(CLOCK_THREAD_CPUTIME_ID), p0 = cpu_ms(CLOCK_PROCESS_CPUTIME_ID);
        h.step(1);
        // The generated course has no game logic: fly the camera down the track instead.
        if (scene.empty())
            if (Camera* cam = Camera::main())
                cam->transform()->set_position(
                    Vec3(0, 9, -12 + 200.0f * float(i) / float(b.frames)));
        const auto t1 = clock::now();
        frame.render(w.width(), w.height());
        if (finish) glFinish();  // the frame's drawing is done, not just queued
        if (i == b.frames / 2 && shot && finish)
            (void)Screenshot::save_png(shot, w.width(), w.height());
        w.swap();
        const auto t2 = clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t2 - t0).count();
        out.total_ms.push_back(ms);
        out.game_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        out.main_cpu_ms.push_back(cpu_ms(CLOCK_THREAD_CPUTIME_ID) - c0);
        out.all_cpu_ms.push_back(cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - p0);
        out.scales.push_back(frame.scene_scale());
        if (scale.add_frame(float(ms / 1000.0))) frame.set_scene_scale(scale.scale());
    }
    glFinish();  // the last frames are counted in full
    out.fps = double(b.frames) / std::chrono::duration<double>(clock::now() - start).count();
    out.items = frame.scene().frame().items.size();
    out.stats = frame.scene().stats();
    out.ok = true;
    return out;
}

void report(const char* name, const PassResult& r) {
    std::printf("  %s: %.1f frames per second, 3D scale p50 %.2f (min %.2f)\n", name, r.fps,
                percentile(r.scales, 0.5), percentile(r.scales, 0.0));
    std::printf("    frame time ms:          p50 %.2f  p95 %.2f  p99 %.2f\n",
                percentile(r.total_ms, 0.5), percentile(r.total_ms, 0.95),
                percentile(r.total_ms, 0.99));
    std::printf("    main-thread CPU ms:     p50 %.2f  p95 %.2f  p99 %.2f\n",
                percentile(r.main_cpu_ms, 0.5), percentile(r.main_cpu_ms, 0.95),
                percentile(r.main_cpu_ms, 0.99));
    // CPU time of every thread, the software rasteriser's included: unlike wall time it does
    // not grow when other processes share the machine. Divided by the cores it can use, it
    // bounds the frame time of an idle machine.
    std::printf("    all-threads CPU ms:     p50 %.2f  p95 %.2f  p99 %.2f\n",
                percentile(r.all_cpu_ms, 0.5), percentile(r.all_cpu_ms, 0.95),
                percentile(r.all_cpu_ms, 0.99));
    std::printf("    game step ms:           p50 %.2f  p95 %.2f\n", percentile(r.game_ms, 0.5),
                percentile(r.game_ms, 0.95));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    BenchOptions b;
    b.scene = argc > 1 && std::string(argv[1]) != "-" ? argv[1] : "";
    b.frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 600;
    WindowConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    cfg.depth = false;  // as the game's window: WindowFrame draws the 3D pass offscreen
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &cfg.width, &cfg.height) != 2) {
        std::fprintf(stderr, "bench_render: the window size is WxH, e.g. 1080x1920\n");
        return 2;
    }
    const std::string scale_arg = argc > 4 ? argv[4] : "1";
    Settings::load("");
    b.scale = RenderScaleConfig::from_settings();
    if (argc > 5) b.scale.nearest = std::string(argv[5]) == "nearest";
    if (argc > 6) {
        b.lead_in = std::atof(argv[6]);
        if (!(b.lead_in >= 0.0 && b.lead_in <= 600.0)) {
            std::fprintf(stderr, "bench_render: the lead-in is 0 to 600 seconds\n");
            return 2;
        }
    }
    if (scale_arg == "auto") {
        b.scale.automatic = true;
    } else {
        b.scale.automatic = false;
        b.scale.scale = float(std::atof(scale_arg.c_str()));
        if (!(b.scale.scale > 0.0f && b.scale.scale <= 1.0f)) {
            std::fprintf(stderr, "bench_render: the scale is in (0, 1] or auto\n");
            return 2;
        }
    }

    auto win = Window::open(cfg);
    if (!win) {
        std::fprintf(stderr, "bench_render: cannot open the window: %s\n", win.error().c_str());
        return 1;
    }
    Window& w = *win.value();
    const PassResult queued = run_pass(w, b, false);
    const PassResult finished = run_pass(w, b, true);
    if (!queued.ok || !finished.ok) return 1;
    const RenderStats& st = finished.stats;
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf(
        "render benchmark: %s, %d frames at %dx%d after a %.1f s lead-in, 3D scale %s (%s), %s, "
        "LP_NUM_THREADS=%s\n",
        b.scene.empty() ? "generated course" : b.scene.c_str(), b.frames, w.width(), w.height(),
        b.lead_in, scale_arg.c_str(), b.scale.nearest ? "nearest" : "linear",
        w.gl_description().c_str(), threads ? threads : "(unset)");
    std::printf(
        "  items %zu, drawn %u instances in %u draw calls, culled %u, shadow casters %u, "
        "%llu triangles\n",
        finished.items, st.instances, st.draw_calls, st.culled, st.shadow_casters,
        static_cast<unsigned long long>(st.triangles));
    report("as the game runs (no finish per frame)", queued);
    report("with a finish per frame (glFinish)", finished);
    return 0;
}
