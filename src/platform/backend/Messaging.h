#pragma once
// Messaging: push messaging over the data folder. At start the app gets a registration token,
// raised once to every token handler; messages are lines appended to inbox.jsonl in the data
// folder, one JSON object per line: {"from": sender, "id": ..., "data": {...}, "notification":
// {"title": ..., "body": ...}} ("from" required). Each poll takes the whole inbox, delivers its
// messages in order and removes the file. Handlers run on the main thread.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace kv {

struct RemoteMessage {
    std::string from;  // the sender, printable: control characters replaced, length capped
    std::string message_id;
    nlohmann::json data = nlohmann::json::object();
    std::string title;
    std::string body;
};

class Messaging {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const RemoteMessage& message)>;

    static void open(const std::string& data_dir);
    static void close();
    /// Adds a handler; it receives the registration token at the next poll.
    static void on_token_received(TokenHandler handler);
    /// Adds a handler for every later message.
    static void on_message_received(MessageHandler handler);
    /// Main thread: raises the token to new handlers and delivers the inbox's messages.
    static void poll();
    /// The inbox file of the open data folder.
    static std::string inbox_path();
    /// Handlers subscribed so far (tests).
    static size_t message_handler_count();

    /// One inbox line as a message, or nothing when it is not one (tests, poll).
    static bool parse_line(const std::string& line, RemoteMessage& out);
    /// `s` with control characters replaced by '?' and cut to `max` bytes (log-safe).
    static std::string printable(const std::string& s, size_t max = 200);
};

}  // namespace kv
