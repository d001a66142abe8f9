#pragma once
// RemoteSource: reads the body of the remote configuration from where the settings name it: an
// http(s) URL (libcurl, only http and https, also on redirects, with a timeout and a size cap)
// or a file path. Blocking: call it from a worker thread for a URL.
#include <atomic>
#include <string>

#include "platform/core/Result.h"

namespace kv {

class RemoteSource {
public:
    static constexpr size_t kMaxBytes = 1 << 20;

    /// True for "http://..." and "https://..." sources.
    static bool is_url(const std::string& source);
    /// The body of a URL; an error for an unreachable host, a timeout, a status other than 2xx,
    /// a body past kMaxBytes, or when `abort` turns true.
    static Result<std::string> fetch_url(const std::string& url, double timeout_seconds,
                                         const std::atomic<bool>& abort);
    /// The content of a file.
    static Result<std::string> read_file(const std::string& path);
};

}  // namespace kv
