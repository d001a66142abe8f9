/*
 * Reads a configuration body as text, from an HTTP transfer through a libcurl loaded at run time
 * or from a local file, and holds both to the same size cap. For a URL, one Transfer on the stack
 * links the blocking call to its two callbacks: one appends the data as it arrives, the other
 * polls the caller's abort flag. After the transfer, the flag in Transfer, libcurl's code and the
 * HTTP status together decide between the body and an error.
 */
#include "platform/backend/RemoteSource.h"

#include <curl/curl.h>

#include <fstream>
#include <sstream>

#include "platform/core/SharedLibrary.h"

namespace kv {

namespace {
struct Transfer {
    std::string body;
    bool too_big = false;
    const std::atomic<bool>* abort = nullptr;
};

// Checks the cap before appending, so the body never grows past it: exactly 1048576 bytes pass,
// one more stops the transfer. A return other than n makes libcurl fail with a write error, and
// too_big records the real cause.
size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > RemoteSource::kMaxBytes) {
        t->too_big = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

// A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which fetch_url
// reports as cancelled.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

// libcurl and the TLS, LDAP and Kerberos libraries behind it are opened on the first fetch,
// not at process start: most runs (every headless one) never fetch, and linking them cost
// each start about 10 ms of symbol binding.
struct Curl {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    bool ok = false;
};

const Curl& curl_lib() {
    // A function-local static is initialised once even when several threads fetch first together,
    // so global_init runs once. A failed load is kept too: later calls see ok false and don't try
    // again.
    static const Curl lib = [] {
        Curl c;
        SharedLibrary so = SharedLibrary::open("libcurl.so.4");
        so
            .bind("curl_global_init", c.global_init)
            .bind("curl_easy_init", c.easy_init)
            .bind("curl_easy_setopt", c.easy_setopt)
            .bind("curl_easy_perform", c.easy_perform)
            .bind("curl_easy_getinfo", c.easy_getinfo)
            .bind("curl_easy_cleanup", c.easy_cleanup)
            .bind("curl_easy_strerror", c.easy_strerror);
        c.ok = so.ok();
        if (c.ok) c.global_init(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return lib;
}
}  // namespace

bool RemoteSource::is_url(const std::string& source) {
    // Searching backwards from position 0 can match only at the start. The test is case-sensitive.
    return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

Result<std::string> RemoteSource::fetch_url(const std::string& url, double timeout_seconds,
                                            const std::atomic<bool>& abort) {
    const Curl& lib = curl_lib();
    if (!lib.ok) return Error{"cannot load libcurl for an HTTP transfer"};
    CURL* curl = lib.easy_init();
    if (!curl) return Error{"cannot start an HTTP transfer"};
    Transfer t;
    t.abort = &abort;
    char err[CURL_ERROR_SIZE] = {};
    // Fractions of a millisecond are dropped: 2.5 s gives 2500.
    const long timeout_ms = long(timeout_seconds * 1000.0);
    lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
    lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    // Keeps libcurl from using signals for timeouts, which is needed when transfers run on worker
    // threads.
    lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A proxy from the environment has no business with the loopback address.
    lib.easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
    lib.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Progress callbacks are off by default; without this line on_progress would not run and abort
    // would go unnoticed.
    lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, err);
    const CURLcode rc = lib.easy_perform(curl);
    long status = 0;
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib.easy_cleanup(curl);

    // Tested before rc, because an oversized body would otherwise show up as a plain write error.
    if (t.too_big) return Error{"the reply is larger than 1 MiB"};
    if (rc == CURLE_ABORTED_BY_CALLBACK) return Error{"the transfer was cancelled"};
    if (rc != CURLE_OK) return Error{err[0] ? std::string(err) : lib.easy_strerror(rc)};
    // libcurl counts any complete reply as success here, so a 404 arrives with CURLE_OK and is
    // turned into an error by its status.
    if (status < 200 || status > 299)
        return Error{"the server answered HTTP " + std::to_string(status)};
    return std::move(t.body);
}

Result<std::string> RemoteSource::read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{"cannot read " + path};
    std::string body;
    char buf[8192];
    // The last, partial read sets the stream's fail state but still delivers bytes, hence the
    // gcount test. A 10000-byte file gives 8192, then 1808, then 0, which ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        body.append(buf, size_t(in.gcount()));
        if (body.size() > kMaxBytes) return Error{path + " is larger than 1 MiB"};
    }
    return body;
}

}  // namespace kv
