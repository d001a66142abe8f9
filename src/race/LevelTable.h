#pragma once
// LevelTable: the race levels whose stages are fixed, read from assets/data/levels.json when a
// race first needs it. Each row names a level (0-based, as stored), the kinds of its stages 0, 1
// and 2, whether its scene starts with the web swing, and the pace of its opponents. Every level
// not in the table lays its stages out at random and races at the file's default pace. A missing
// or broken file writes one error line; every level is then laid out at random, without swing,
// at the built-in pace of 1, so the game keeps running.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Result.h"

struct LevelTable {
    struct Row {
        int level = 0;
        std::array<int, 3> kinds{};
        bool swing = false;
        float opponent_pace = 1.0f;
    };
    std::vector<Row> rows;
    // The opponents' pace on levels without a row of their own.
    float default_pace = 1.0f;

    /// The row of a level, or null when the level is laid out at random.
    const Row* find(int level) const;
    /// The opponents' pace on a level: a factor on their walking speed.
    float opponent_pace(int level) const;

    /// The table in a levels file's text. Refuses invalid JSON, unknown keys, a kind name that
    /// is not a ground-type code, a level listed twice and a pace outside 0.25..4.
    static Result<LevelTable> parse(const std::string& text, const std::string& file);
    /// The asset loader: never fails; a bad file gives one error line and an empty table.
    static Result<std::shared_ptr<LevelTable>> load_asset(const std::string& path);
    /// The game's table, loaded once from "data/levels.json".
    static const LevelTable& get();
};

/// The ground-type code named "IS_PUSH" .. "IS_ROOF", or -1.
int ground_kind_by_name(const std::string& name);
