/*
 * Turns lines appended to an inbox file into messages for subscribed handlers, and announces a
 * random token made at open. Each poll first hands the token to handlers not yet told; every tenth
 * poll also takes the inbox, parses all its lines and then delivers the messages. Path, token and
 * subscribers share one per-world state that open and close both clear, so handlers have to
 * subscribe after open.
 */
#include "platform/backend/Messaging.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace kv {

namespace {
namespace fs = std::filesystem;

struct TokenSubscriber {
    Messaging::TokenHandler handler;
    // Kept per handler, so one that subscribes late still gets the token, and gets it once.
    bool told = false;
};

// The current world's inbox, token and subscribers.
struct MessagingState {
    std::string inbox;
    std::string token;
    std::vector<TokenSubscriber> token_handlers;
    std::vector<Messaging::MessageHandler> message_handlers;
    int frames_since_check = 0;
};
MessagingState& messaging() {
    return World::current_state<MessagingState>();
}

// 1 MiB. A larger inbox is removed unread, which bounds the memory and time one poll spends on it.
constexpr uintmax_t kMaxInboxBytes = 1 << 20;
constexpr int kCheckEveryFrames = 10;  // a stat call each sixth of a second is plenty

std::string make_token() {
    std::random_device rd;
    char buf[33];
    // Each round writes eight hex digits and a terminator that the next round overwrites; the last
    // terminator lands in buf[32], hence 33 bytes.
    for (int i = 0; i < 4; ++i) std::snprintf(buf + i * 8, 9, "%08x", unsigned(rd()));
    return buf;
}

std::string text_field(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Takes the inbox away from its writers (a rename is atomic), so lines appended meanwhile land in
// a new inbox and are read next time.
std::vector<std::string> take_inbox() {
    const std::string& inbox = messaging().inbox;
    std::vector<std::string> lines;
    std::error_code ec;
    if (inbox.empty() || !fs::exists(inbox, ec)) return lines;
    const std::string taken = inbox + ".reading";
    fs::rename(inbox, taken, ec);
    // The inbox stays where it was, so a later check tries again.
    if (ec) return lines;
    const uintmax_t size = fs::file_size(taken, ec);
    if (!ec && size > kMaxInboxBytes) {
        Log::errorf("{}: the inbox holds {} bytes, more than the {} a poll reads; it was dropped",
                    inbox, size, kMaxInboxBytes);
    } else {
        std::ifstream in(taken, std::ios::binary);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    fs::remove(taken, ec);
    return lines;
}
}  // namespace

void Messaging::open(const std::string& data_dir) {
    close();
    MessagingState& m = messaging();
    m.inbox = data_dir.empty() ? "" : data_dir + "/inbox.jsonl";
    m.token = make_token();
}

void Messaging::close() {
    MessagingState& m = messaging();
    m.inbox.clear();
    m.token.clear();
    m.token_handlers.clear();
    m.message_handlers.clear();
    m.frames_since_check = 0;
}

void Messaging::on_token_received(TokenHandler handler) {
    messaging().token_handlers.push_back({std::move(handler), false});
}

void Messaging::on_message_received(MessageHandler handler) {
    messaging().message_handlers.push_back(std::move(handler));
}

size_t Messaging::message_handler_count() {
    return messaging().message_handlers.size();
}

std::string Messaging::inbox_path() {
    return messaging().inbox;
}

std::string Messaging::printable(const std::string& s, size_t max) {
    std::string out = s.substr(0, max);
    // The cast matters where char is signed: bytes from 0x80 up would compare as negative and
    // UTF-8 text would turn into question marks.
    for (char& c : out)
        if ((unsigned char)c < 0x20 || c == 0x7f) c = '?';
    return out;
}

// out is written only after the line has proved to be an object with a text "from", so a rejected
// line leaves it untouched. Optional fields that are missing or of the wrong type stay empty.
bool Messaging::parse_line(const std::string& line, RemoteMessage& out) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    auto from = j.find("from");
    if (from == j.end() || !from->is_string()) return false;
    out = RemoteMessage{};
    out.from = printable(from->get<std::string>());
    out.message_id = printable(text_field(j, "id"));
    if (auto d = j.find("data"); d != j.end() && d->is_object()) out.data = *d;
    if (auto n = j.find("notification"); n != j.end() && n->is_object()) {
        out.title = text_field(*n, "title");
        out.body = text_field(*n, "body");
    }
    return true;
}

void Messaging::poll() {
    MessagingState& st = messaging();
    if (!st.token.empty()) {
        // A handler may subscribe more handlers; index, since the vector can grow meanwhile.
        for (size_t i = 0; i < st.token_handlers.size(); ++i) {
            if (st.token_handlers[i].told) continue;
            // Marked before the call, and the handler copied, because a handler that subscribes
            // another can make the vector reallocate and destroy the very function being run.
            st.token_handlers[i].told = true;
            auto handler = st.token_handlers[i].handler;
            handler(st.token);
        }
    }
    // Nine calls in ten end here; the token loop above still runs on each of them.
    if (++st.frames_since_check < kCheckEveryFrames) return;
    st.frames_since_check = 0;

    std::vector<RemoteMessage> messages;
    int damaged = 0;
    for (const std::string& line : take_inbox()) {
        // Blank lines, including a lone \r from a CRLF ending, do not count as damaged.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        RemoteMessage m;
        if (parse_line(line, m))
            messages.push_back(std::move(m));
        else
            ++damaged;
    }
    if (damaged)
        Log::errorf(
            "{}: {} line(s) are not messages (each needs a JSON object with a \"from\" "
            "text); they were skipped",
            st.inbox, damaged);
    for (const RemoteMessage& m : messages) {
        // Copied anew for each message, so a handler added during one message misses that one but
        // gets the next of the same batch.
        const auto handlers = st.message_handlers;  // a handler may add handlers
        for (const auto& h : handlers) h(m);
    }
}

}  // namespace kv
