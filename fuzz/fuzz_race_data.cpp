// The race's data files: the tuning and the level table, each read from the same bytes through
// the game's loaders (a bad file gives one error line and the built-in values, never a fault).
#include "FuzzSupport.h"
#include "race/LevelTable.h"
#include "race/RaceTuning.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    const std::string path = fuzz::write_file("race_data.json", data, size);
    auto tuning = RaceTuning::load_asset(path);
    auto table = LevelTable::load_asset(path);
    if (table && table.value()) {
        for (const LevelTable::Row& row : table.value()->rows)
            if (row.kinds[0] < 0 || row.kinds[0] > 9) __builtin_trap();  // names only map to codes
        (void)table.value()->opponent_pace(0);
    }
    (void)tuning;
    return 0;
}
