/*
 * Opens and closes analytics, messaging and remote configuration together over one data folder,
 * and keeps that folder and the dependency status in per-world state. The status is read from the
 * settings once, at open; check_dependencies hands out the stored result in a task that is already
 * complete.
 */
#include "platform/backend/Backend.h"

#include <nlohmann/json.hpp>

#include "platform/backend/Analytics.h"
#include "platform/backend/Messaging.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"

namespace kv {

namespace {
// The back end the current world's run opened.
struct BackendState {
    std::string data_dir;
    DependencyStatus dependencies = DependencyStatus::available;
};
BackendState& backend() {
    return World::current_state<BackendState>();
}

// parse_dependencies recognises only the states listed here, so a new enumerator needs an entry
// here as well as a case in dependency_status_name.
constexpr DependencyStatus kAll[] = {
    DependencyStatus::available, DependencyStatus::disabled,   DependencyStatus::invalid,
    DependencyStatus::missing,   DependencyStatus::permission, DependencyStatus::update_required,
    DependencyStatus::updating,  DependencyStatus::other};

DependencyStatus parse_dependencies(const std::string& name) {
    // The match is exact: "missing" is found, while "Missing" matches nothing and becomes other,
    // with an error line.
    for (DependencyStatus s : kAll)
        if (name == dependency_status_name(s)) return s;
    Log::errorf("settings: backend.dependencies \"{}\" is no dependency state; using \"other\"",
                name);
    return DependencyStatus::other;
}
}  // namespace

const char* dependency_status_name(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::available:
            return "available";
        case DependencyStatus::disabled:
            return "disabled";
        case DependencyStatus::invalid:
            return "invalid";
        case DependencyStatus::missing:
            return "missing";
        case DependencyStatus::permission:
            return "permission";
        case DependencyStatus::update_required:
            return "update_required";
        case DependencyStatus::updating:
            return "updating";
        case DependencyStatus::other:
            return "other";
    }
    return "other";
}

void Backend::open(const std::string& data_dir) {
    // Makes a repeated open start from closed services, with no subscribers or fetches left from
    // the earlier folder.
    close();
    backend().data_dir = data_dir;
    backend().dependencies =
        parse_dependencies(Settings::get<std::string>("backend.dependencies", "available"));
    Analytics::open(data_dir);
    Messaging::open(data_dir);
    RemoteConfig::open(data_dir);
}

void Backend::close() {
    // Reverse order of open. This call joins the fetch workers, so it can block until they return.
    RemoteConfig::close();
    Messaging::close();
    Analytics::close();
    backend().data_dir.clear();
}

void Backend::poll() {
    Messaging::poll();
}

const std::string& Backend::data_dir() {
    return backend().data_dir;
}

Task<DependencyStatus> Backend::check_dependencies() {
    Task<DependencyStatus> task;
    task.complete(backend().dependencies);
    return task;
}

}  // namespace kv
