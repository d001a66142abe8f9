#pragma once
class Registry;

/// Registers the back-end and notification behaviours.
void register_backend_types(Registry& r);
