/*
 * Loads libsndfile on the first call of sndfile() and keeps the resulting table of function
 * pointers, or the failure, for the rest of the process.
 */
#include "platform/audio/SndFile.h"

#include "platform/core/SharedLibrary.h"

namespace kv {

const SndFile& sndfile() {
    static const SndFile lib = [] {
        SndFile l;
        SharedLibrary so = SharedLibrary::open("libsndfile.so.1");
        so.bind("sf_open", l.sf_open)
            .bind("sf_open_virtual", l.sf_open_virtual)
            .bind("sf_close", l.sf_close)
            .bind("sf_error", l.sf_error)
            .bind("sf_strerror", l.sf_strerror)
            .bind("sf_readf_float", l.sf_readf_float)
            .bind("sf_writef_float", l.sf_writef_float)
            .bind("sf_command", l.sf_command);
        // Callers see only the table, so the outcome must be copied from the local `so`.
        l.ok = so.ok();
        l.error = so.error();
        return l;
    }();
    return lib;
}

}  // namespace kv
