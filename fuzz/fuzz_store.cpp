// The progress store's file: open it (setting a damaged one aside), read every key, write one.
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/store/KeyValueStore.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    namespace fs = std::filesystem;
    const fs::path dir = fuzz::scratch() / "store";
    // Start from an empty folder, so that nothing left by the previous input can affect this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "progress.db").string();
    {
        // The folder must exist by now, because write_file's stream does not create it.
        auto store = KeyValueStore::open(fuzz::write_file("store/progress.db", data, size));
        if (store) {
            KeyValueStore& s = *store.value();
            for (const std::string& key : s.keys()) {
                (void)s.get_int(key, 0);
                (void)s.get_string(key, "");
            }
            // Written after the reads, so they see only what the input held.
            s.set_int("coin", 4);
        }
    }
    (void)path;
    return 0;
}
