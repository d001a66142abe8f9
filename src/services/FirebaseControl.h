#pragma once
// FirebaseControl: the game's glue to the app back end. When its scene starts it checks the back
// end's dependencies, records the login event, listens for messaging tokens and messages,
// installs the remote-configuration defaults, fetches the remote configuration with no caching
// and copies "TimeShowAdsGameOver" into the store. The back key (escape) quits the app here.
// It sits in the splash, which opens once per run of the app.
#include "game/EngineNames.h"
#include "platform/backend/Task.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class FirebaseControl : public Behaviour {
public:
    static void describe(TypeInfo<FirebaseControl>& t) {
        t.method("DisplayData", &FirebaseControl::DisplayData);
    }

    void start() override;
    void update() override;

    /// Writes the four test values to the debug log.
    void DisplayData();
    /// Starts a fetch; the task is the fetch's continuation.
    static Task<Nothing> FetchDataAsync();

private:
    // The continuations touch no member: they run even when the splash has left meanwhile.
    static void InitializeFirebase();
    static void FetchComplete(const Task<Nothing>& fetchTask);
};
