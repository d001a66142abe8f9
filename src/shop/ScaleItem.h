#pragma once
// ScaleItem: how a pager scales its pages: the current page at scaleTo, the others at
// scaleNormal, animated over `time` seconds. Scene data: {"enabled": true, "scaleTo": 1.2}.
#include "game/EngineNames.h"
#include "platform/core/FieldTraits.h"

struct ScaleItem {
    bool enabled = false;
    float scaleNormal = 1.0f;
    float scaleTo = 1.2f;
    float time = 0.3f;
};

template <>
struct kv::FieldTraits<ScaleItem> {
    static Status read(const nlohmann::json& j, ScaleItem& v, LoadContext& c);
    static void remap(ScaleItem&, const RemapTable&) {}
};
