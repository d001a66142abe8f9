/*
 * Registers the back-end and reminder behaviours, each under a string equal to its class name.
 */
#include "services/RegisterBackendTypes.h"

#include "game/EngineNames.h"
#include "platform/core/TypeRegistry.h"
#include "services/FirebaseControl.h"
#include "services/NotificationManager.h"

void register_backend_types(Registry& r) {
    r.add<FirebaseControl>("FirebaseControl");
    r.add<NotificationManager>("NotificationManager");
}
