#pragma once
class Registry;

/// Registers the shop's component types.
void register_shop_types(Registry& r);
