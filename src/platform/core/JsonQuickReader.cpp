/*
 * A recursive-descent parser that goes over the text once with a single cursor, p_, shared by its
 * methods. document() calls value(), which picks a method by the first character; object() and
 * array() call value() again for what they hold, one level deeper. A method that succeeds leaves
 * p_ just past what it read. A failure leaves the cursor and the output half done and passes
 * straight up to quick_read_json(), with no backtracking.
 */
#include "platform/core/JsonQuickReader.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace kv {

namespace {

using json = nlohmann::json;

// Points into the caller's text, which must outlive the reader. p_ is never set back, so one
// Reader reads one document.
class Reader {
public:
    Reader(std::string_view text, int max_depth)
        : p_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

    // Anything but white space after the value, as in "1 2", fails the last test; empty text fails
    // in value().
    bool document(json& out) {
        skip_space();
        if (!value(out, 0)) return false;
        skip_space();
        return p_ == end_;
    }

private:
    // The white space the library skips between tokens.
    void skip_space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    // n must be the length of word. The size test comes first, so that memcmp does not read past
    // end_.
    bool literal(const char* word, size_t n) {
        if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool value(json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                // The result is set before the word is checked, which the contract allows: out is
                // unspecified after a failure.
                out = true;
                return literal("true", 4);
            case 'f':
                out = false;
                return literal("false", 5);
            case 'n':
                out = nullptr;
                return literal("null", 4);
            default:
                return number(out);
        }
    }

    bool object(json& out, int depth) {
        // The outermost container has depth 1, so a max_depth of 2 takes [[1]] but refuses
        // [[[1]]], and 0 takes only bare values.
        if (depth > max_depth_) return false;
        ++p_;
        out = json::object();
        // Members are built in place through this reference, so out must not be assigned again
        // while the loop runs.
        json::object_t& members = out.get_ref<json::object_t&>();
        skip_space();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        std::string key;
        for (;;) {
            if (p_ == end_ || *p_ != '"' || !string(key)) return false;
            skip_space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skip_space();
            // The library keeps the last value of a key given twice.
            if (!value(members[key], depth)) return false;
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            // The loop now demands a quote, so the trailing comma in {"a":1,} fails on the brace.
            skip_space();
        }
    }

    bool array(json& out, int depth) {
        if (depth > max_depth_) return false;
        ++p_;
        out = json::array();
        json::array_t& items = out.get_ref<json::array_t&>();
        skip_space();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            // The slot is added first and filled in place. Nested values grow their own arrays, so
            // back() stays valid during the call. In "[1,]" the bracket reaches number() and fails
            // there.
            items.emplace_back();
            if (!value(items.back(), depth)) return false;
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            skip_space();
        }
    }

    // A string of printable ASCII without escapes; anything else is the library's to read.
    bool string(std::string& out) {
        // The caller has already seen the opening quote; this steps over it.
        const char* start = ++p_;
        while (p_ != end_) {
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.assign(start, p_);
                ++p_;
                return true;
            }
            if (c < 0x20 || c >= 0x7f || c == '\\') return false;
            ++p_;
        }
        // The text ended before the closing quote.
        return false;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // The library's number grammar and types: a whole number without a sign is unsigned, one
    // with a minus is signed, and one with a fraction or an exponent, or one that does not fit
    // its whole type, is a double. Range errors are left to the library.
    bool number(json& out) {
        // value() has checked that a character is left. It sends any unknown character here, and
        // the digit test below turns it down.
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !digit(*p_)) return false;
        // A leading zero stands alone: "0", "-0" and "0.5" pass, "01" does not.
        if (*p_ == '0') {
            ++p_;
            if (p_ != end_ && digit(*p_)) return false;
        } else {
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (whole) {
            if (negative) {
                int64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            } else {
                // 18446744073709551615 is the largest value that fits; one more makes from_chars
                // report a range error, and control falls to the return false below.
                uint64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = v;
                    return true;
                }
            }
            return false;  // too big for its type: the library makes it a double
        }
        double v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec != std::errc() || r.ptr != p_) return false;
        out = v;
        return true;
    }

    // The unread text is [p_, end_). p_ may equal end_, so a check must come before each read
    // through it.
    const char* p_;
    const char* end_;
    int max_depth_;
};

}  // namespace

bool quick_read_json(std::string_view text, nlohmann::json& out, int max_depth) {
    return Reader(text, max_depth).document(out);
}

}  // namespace kv
