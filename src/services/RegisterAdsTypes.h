#pragma once
class Registry;

/// Registers the ads controller.
void register_ads_types(Registry& r);
