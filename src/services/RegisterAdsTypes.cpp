/*
 * Registers the ads controller under a string equal to its class name.
 */
#include "services/RegisterAdsTypes.h"

#include "game/EngineNames.h"
#include "platform/core/TypeRegistry.h"
#include "services/GoogleAdsController.h"

void register_ads_types(Registry& r) {
    r.add<GoogleAdsController>("GoogleAdsController");
}
