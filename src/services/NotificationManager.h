#pragma once
// NotificationManager: each start of its scene registers the game's notification channel and
// schedules one reminder to come back and play, 4 hours later, even if the game is closed by
// then. Reminders already scheduled stay as they are.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class NotificationManager : public Behaviour {
public:
    bool _checknotification = false;  // a notification was scheduled by this object

    static void describe(TypeInfo<NotificationManager>&) {}

    void start() override;
};
