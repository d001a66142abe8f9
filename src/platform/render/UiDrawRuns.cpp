/*
 * Turns a frame's pieces into runs with contiguous vertex ranges. After clear(), begin_shape()
 * sets the bounds that run_for() tests and records, and add() logs the vertices given to the run
 * it returned. Once all pieces are in, order() turns the log into ranges. Each run's boxes are a
 * list linked by index through one shared array.
 */
#include "platform/render/UiDrawRuns.h"

namespace kv {

bool UiRunKey::operator==(const UiRunKey& o) const {
    if (shade != o.shade || texture != o.texture || sampler != o.sampler || blend != o.blend ||
        clipped != o.clipped)
        return false;
    // Unclipped keys match whatever their clip values hold.
    if (!clipped) return true;
    for (int i = 0; i < 4; ++i)
        if (clip[i] != o.clip[i]) return false;
    return true;
}

void UiDrawRuns::clear() {
    runs_.clear();
    boxes_.clear();
    pieces_.clear();
    shape_ = 0;
}

void UiDrawRuns::begin_shape(float x0, float y0, float x1, float y1) {
    ++shape_;
    bounds_[0] = x0, bounds_[1] = y0, bounds_[2] = x1, bounds_[3] = y1;
}

bool UiDrawRuns::blocks(const Run& run) const {
    for (int b = run.last_box; b >= 0; b = boxes_[size_t(b)].prev) {
        const Box& o = boxes_[size_t(b)];
        // Rectangles that only touch share no pixel.
        if (o.shape != shape_ && o.x0 < bounds_[2] && bounds_[0] < o.x1 && o.y0 < bounds_[3] &&
            bounds_[1] < o.y1)
            return true;
    }
    return false;
}

uint32_t UiDrawRuns::run_for(const UiRunKey& key) {
    size_t found = runs_.size();
    for (size_t k = runs_.size(); k-- > 0;) {
        // The key is tested before blocks(): overlapping a matching run is harmless, since the
        // piece lands after that run's earlier ones.
        if (runs_[k].key == key) {
            found = k;
            break;
        }
        if (blocks(runs_[k])) break;
    }
    if (found == runs_.size()) {
        Run r;
        r.key = key;
        runs_.push_back(r);
    }
    Run& run = runs_[found];
    // One box per shape and run is enough, as the bounds are the same.
    if (run.last_box < 0 || boxes_[size_t(run.last_box)].shape != shape_) {
        boxes_.push_back({bounds_[0], bounds_[1], bounds_[2], bounds_[3], shape_, run.last_box});
        run.last_box = int(boxes_.size() - 1);
    }
    return uint32_t(found);
}

void UiDrawRuns::add(uint32_t run, uint32_t first, uint32_t count) {
    if (count == 0) return;
    if (!pieces_.empty()) {
        Piece& last = pieces_.back();
        if (last.run == run && last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    pieces_.push_back({run, first, count});
}

void UiDrawRuns::order() {
    for (Run& r : runs_) r.count = 0;
    for (const Piece& p : pieces_) runs_[p.run].count += p.count;
    cursor_.resize(runs_.size());
    // Counts 6, 12, 6 give firsts 0, 6, 18; gather() then advances cursor_ and leaves first
    // intact.
    uint32_t at = 0;
    for (size_t k = 0; k < runs_.size(); ++k) {
        runs_[k].first = at;
        cursor_[k] = at;
        at += runs_[k].count;
    }
}

}  // namespace kv
