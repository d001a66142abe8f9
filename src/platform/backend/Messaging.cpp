#include "platform/backend/Messaging.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"

namespace kv {

namespace {
namespace fs = std::filesystem;

struct TokenSubscriber {
    Messaging::TokenHandler handler;
    bool told = false;
};

std::string g_inbox;
std::string g_token;
std::vector<TokenSubscriber> g_token_handlers;
std::vector<Messaging::MessageHandler> g_message_handlers;
int g_frames_since_check = 0;

constexpr uintmax_t kMaxInboxBytes = 1 << 20;
constexpr int kCheckEveryFrames = 10;  // a stat call each sixth of a second is plenty

std::string make_token() {
    std::random_device rd;
    char buf[33];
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
    std::vector<std::string> lines;
    std::error_code ec;
    if (g_inbox.empty() || !fs::exists(g_inbox, ec)) return lines;
    const std::string taken = g_inbox + ".reading";
    fs::rename(g_inbox, taken, ec);
    if (ec) return lines;
    const uintmax_t size = fs::file_size(taken, ec);
    if (!ec && size > kMaxInboxBytes) {
        Log::errorf("{}: the inbox holds {} bytes, more than the {} a poll reads; it was dropped",
                    g_inbox, size, kMaxInboxBytes);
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
    g_inbox = data_dir.empty() ? "" : data_dir + "/inbox.jsonl";
    g_token = make_token();
}

void Messaging::close() {
    g_inbox.clear();
    g_token.clear();
    g_token_handlers.clear();
    g_message_handlers.clear();
    g_frames_since_check = 0;
}

void Messaging::on_token_received(TokenHandler handler) {
    g_token_handlers.push_back({std::move(handler), false});
}

void Messaging::on_message_received(MessageHandler handler) {
    g_message_handlers.push_back(std::move(handler));
}

size_t Messaging::message_handler_count() {
    return g_message_handlers.size();
}

std::string Messaging::inbox_path() {
    return g_inbox;
}

std::string Messaging::printable(const std::string& s, size_t max) {
    std::string out = s.substr(0, max);
    for (char& c : out)
        if ((unsigned char)c < 0x20 || c == 0x7f) c = '?';
    return out;
}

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
    if (!g_token.empty()) {
        // A handler may subscribe more handlers; index, since the vector can grow meanwhile.
        for (size_t i = 0; i < g_token_handlers.size(); ++i) {
            if (g_token_handlers[i].told) continue;
            g_token_handlers[i].told = true;
            auto handler = g_token_handlers[i].handler;
            handler(g_token);
        }
    }
    if (++g_frames_since_check < kCheckEveryFrames) return;
    g_frames_since_check = 0;

    std::vector<RemoteMessage> messages;
    int damaged = 0;
    for (const std::string& line : take_inbox()) {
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
            g_inbox, damaged);
    for (const RemoteMessage& m : messages) {
        const auto handlers = g_message_handlers;  // a handler may add handlers
        for (const auto& h : handlers) h(m);
    }
}

}  // namespace kv
