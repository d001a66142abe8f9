#pragma once
// AiDetails: one identity an opponent can bear for a race: a name and a flag picture. A plain
// record, written in scene data as {"name": "Mira", "flag": "sprites/flags/flag_03.png"}.
#include <memory>
#include <string>

#include "game/EngineNames.h"
#include "platform/core/FieldTraits.h"
#include "platform/ui/Sprite.h"

struct AiDetails {
    std::string name;
    std::shared_ptr<Sprite> flag;
};

template <>
struct kv::FieldTraits<AiDetails> {
    static Status read(const nlohmann::json& j, AiDetails& v, LoadContext& c);
    static void remap(AiDetails&, const RemapTable&) {}
};
