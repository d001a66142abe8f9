/*
 * Registers a notification channel and then schedules one local reminder four hours ahead. The
 * channel comes first because the reminder is sent to it by id.
 */
#include "services/NotificationManager.h"

#include <chrono>

#include "game/EngineNames.h"
#include "platform/core/WallClock.h"
#include "platform/notify/Notifications.h"

void NotificationManager::start() {
    // The flag belongs to this object, so a new object starts with it false and schedules its own
    // reminder.
    if (_checknotification) return;

    NotificationChannel channel;
    // The send call below repeats this id; change both together.
    channel.id = "channel_id";
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = 4;  // high
    Notifications::register_channel(channel);

    LocalNotification notification;
    notification.title = "Kestrovan!";
    notification.text = "New York in under threat from city-wide and Super Heroes can stop it!";
    // An absolute time: 4 hours of real time, whatever the local clock does meanwhile.
    notification.fire_time = WallClock::now() + std::chrono::hours(4);
    notification.small_icon = "icon_small";
    notification.large_icon = "icon_large";
    Notifications::send(notification, "channel_id");

    _checknotification = true;
}
