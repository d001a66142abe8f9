/*
 * Registers six shop component types, each under a string equal to its class name. The strings are
 * separate from the C++ names, so renaming a class does not change them.
 */
#include "shop/RegisterShopTypes.h"

#include "game/EngineNames.h"
#include "platform/core/TypeRegistry.h"
#include "shop/ManageUi.h"
#include "shop/ShopController.h"
#include "shop/SnapScrollRect.h"
#include "shop/TouchController.h"
#include "shop/UiManager.h"
#include "shop/manageskin.h"

void register_shop_types(Registry& r) {
    r.add<ShopController>("ShopController");
    r.add<SnapScrollRect>("SnapScrollRect");
    r.add<TouchController>("TouchController");
    r.add<manageskin>("manageskin");
    r.add<UiManager>("UiManager");
    r.add<ManageUi>("ManageUi");
}
