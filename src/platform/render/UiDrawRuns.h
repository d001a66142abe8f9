#pragma once
// UiDrawRuns: sorts the UI batch's pieces into as few draw calls as their overlaps allow. Each
// call (run) draws with one program, texture, blend state and clip rectangle; on a software
// rasteriser every call costs about as much as thousands of pixels, and the UI alternates
// kinds (panel, text, icon) all the time. A piece joins the latest run with its state unless
// a run drawn after that one overlaps the piece: then it starts a new run at the end. So
// anything that overlaps is still drawn in the order it was given, and the picture is the
// same as drawing every piece in order.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv {

struct UiRunKey {
    int shade = 0;  // the program
    uint32_t texture = 0;  // 0 when the program reads no picture
    uint32_t sampler = 0;  // a GL sampler object read with the texture, or 0 for its own state
    bool blend = true;
    bool clipped = false;
    float clip[4] = {0, 0, 0, 0};  // x, y, width, height when clipped
    bool operator==(const UiRunKey& o) const;
};

class UiDrawRuns {
public:
    struct Run {
        UiRunKey key;
        uint32_t first = 0;  // in the vertices gather() writes
        uint32_t count = 0;
        int last_box = -1;
    };

    /// Forgets every run (start of a frame).
    void clear();
    /// Starts a shape: the pieces added until the next call cover at most these pixel bounds
    /// (min x, min y, max x, max y). Pieces of one shape that go to different runs must not
    /// overlap each other (a rounded panel's rim and its plain middle).
    void begin_shape(float x0, float y0, float x1, float y1);
    /// The run a piece of the current shape with this state goes to.
    uint32_t run_for(const UiRunKey& key);
    /// Vertices [first, first + count) of the caller's array belong to `run`.
    void add(uint32_t run, uint32_t first, uint32_t count);
    /// Copies the caller's vertices into `out` run after run and sets each run's range.
    template <typename V>
    void gather(const std::vector<V>& in, std::vector<V>& out);
    const std::vector<Run>& runs() const { return runs_; }

private:
    struct Box {
        float x0, y0, x1, y1;
        uint32_t shape;
        int prev;  // the run's previous box, or -1
    };
    struct Piece {
        uint32_t run, first, count;
    };
    bool blocks(const Run& run) const;
    void order();

    std::vector<Run> runs_;
    std::vector<Box> boxes_;
    std::vector<Piece> pieces_;
    std::vector<uint32_t> cursor_;
    uint32_t shape_ = 0;
    float bounds_[4] = {0, 0, 0, 0};
};

template <typename V>
void UiDrawRuns::gather(const std::vector<V>& in, std::vector<V>& out) {
    order();
    out.resize(in.size());
    for (const Piece& p : pieces_) {
        uint32_t& at = cursor_[p.run];
        std::copy(in.begin() + p.first, in.begin() + p.first + p.count, out.begin() + at);
        at += p.count;
    }
}

}  // namespace kv
