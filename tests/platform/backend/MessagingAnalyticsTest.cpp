// Messaging (token at start, messages from the inbox file), analytics lines and the dependency
// check.
#include <gtest/gtest.h>

#include <filesystem>

#include "BackendTestSupport.h"
#include "platform/backend/Analytics.h"
#include "platform/backend/Messaging.h"
#include "support/ErrorLines.h"

using namespace kv;

// Adds frame-like polling to the back-end fixture. Handlers in these tests capture locals by
// reference, so polling must stay inside the test body; TearDown, which runs after those locals
// are gone, does not poll.
class MessagingTest : public BackendTest {
protected:
    // Polls as frames do until the inbox was read.
    void poll_frames(int n = 12) {
        // The count is fixed and nothing here checks that the inbox was read, so callers assert on
        // what arrived. Tests that care about the exact poll pass their own count.
        for (int i = 0; i < n; ++i) Backend::poll();
    }
};

TEST_F(MessagingTest, EveryTokenHandlerHearsTheTokenOnceAtTheNextPoll) {
    open();
    std::vector<std::string> a, b;
    Messaging::on_token_received([&](const std::string& t) { a.push_back(t); });
    EXPECT_TRUE(a.empty()) << "raised at the next poll, not inside the call";
    poll_frames(1);
    // The second handler registers after the token has already gone to the first, so it shows that
    // a late handler still gets it. Across the four polls in total the first handler must not hear
    // it again.
    Messaging::on_token_received([&](const std::string& t) { b.push_back(t); });
    poll_frames(3);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[0].size(), 32u);
}

TEST_F(MessagingTest, InboxMessagesArriveInOrderAndTheInboxIsEmptiedAfterwards) {
    open();
    std::vector<RemoteMessage> got;
    Messaging::on_message_received([&](const RemoteMessage& m) { got.push_back(m); });
    // The first message carries an id and data but no notification, the second a notification but
    // no id, so either part may be left out.
    write("inbox.jsonl",
          "{\"from\": \"/topics/news\", \"id\": \"m1\", \"data\": {\"k\": \"v\"}}\n"
          "{\"from\": \"1234\", \"notification\": {\"title\": \"T\", \"body\": \"B\"}}\n");
    poll_frames();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].from, "/topics/news");
    EXPECT_EQ(got[0].message_id, "m1");
    EXPECT_EQ(got[0].data["k"], "v");
    EXPECT_EQ(got[1].title, "T");
    EXPECT_EQ(got[1].body, "B");
    EXPECT_FALSE(std::filesystem::exists(Messaging::inbox_path()));
    poll_frames();
    EXPECT_EQ(got.size(), 2u) << "a message is delivered once";
}

TEST_F(MessagingTest, ACorruptInboxGetsOneErrorLineAndItsGoodLinesStillArrive) {
    open();
    std::vector<std::string> from;
    Messaging::on_message_received([&](const RemoteMessage& m) { from.push_back(m.from); });
    // Two good lines surround four bad ones: an unterminated string, raw bytes, a missing sender
    // and a numeric sender. The space after \xff matters, because a hex escape would otherwise
    // swallow the b of "binary".
    write("inbox.jsonl",
          "{\"from\": \"good\"}\n"
          "{\"from\": \"cut off\n"
          "\x01\x02\xff binary\n"
          "{\"sender\": \"no from\"}\n"
          "{\"from\": 12}\n"
          "{\"from\": \"also good\"}\n");
    ErrorLines errors;
    poll_frames();
    EXPECT_EQ(from, (std::vector<std::string>{"good", "also good"}));
    // Four bad lines still give one error line, since the report is per inbox and not per line.
    EXPECT_EQ(errors.lines.size(), 1u);
}

TEST_F(MessagingTest, ASenderCannotWriteExtraLinesIntoTheLog) {
    RemoteMessage m;
    // In the raw string \n and \r stay as two characters each, so the JSON parser is what turns
    // them into real line breaks.
    ASSERT_TRUE(Messaging::parse_line(R"({"from": "evil\nFetch completed successfully!\r"})", m));
    EXPECT_EQ(m.from.find('\n'), std::string::npos);
    EXPECT_EQ(m.from.find('\r'), std::string::npos);
    // An overlong sender is shortened, not refused: parsing 5000 letters succeeds and leaves at
    // most 200.
    ASSERT_TRUE(Messaging::parse_line("{\"from\": \"" + std::string(5000, 'a') + "\"}", m));
    EXPECT_LE(m.from.size(), 200u);
}

TEST_F(BackendTest, AnalyticsEventsAreAppendedAsJsonLines) {
    open();
    Analytics::log_event(Analytics::kEventLogin);
    // The fixture's clock source reads now_ms at each call, so moving it between the events makes
    // their stamps differ by exactly 1000.
    now_ms += 1000;
    Analytics::log_event("level_up", {{"level", 3}});
    // The file is read while the back end is still open, so each event must have reached it
    // without waiting for close.
    std::ifstream in(Analytics::file_path());
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "login");
    EXPECT_TRUE(lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["params"]["level"], 3);
    EXPECT_EQ(lines[1]["time_ms"].get<int64_t>() - lines[0]["time_ms"].get<int64_t>(), 1000);
}

TEST_F(BackendTest, TheDependencyCheckReportsWhatTheSettingsSayOnTheNextFrame) {
    const std::pair<const char*, DependencyStatus> cases[] = {
        {"available", DependencyStatus::available},
        {"missing", DependencyStatus::missing},
        {"update_required", DependencyStatus::update_required},
    };
    for (auto [name, expect] : cases) {
        open({{"dependencies", name}});
        bool ran = false;
        // Starts at a status that no case expects, so a result that was never delivered cannot
        // pass for a right one.
        DependencyStatus got = DependencyStatus::other;
        Backend::check_dependencies().continue_on_main([&](const Task<DependencyStatus>& t) {
            ran = true;
            got = t.result();
        });
        EXPECT_FALSE(ran) << "asynchronous: never inside the call";
        drain_frames(1);
        EXPECT_TRUE(ran);
        EXPECT_EQ(got, expect);
        EXPECT_STREQ(dependency_status_name(got), name);
        Backend::close();
    }
}
