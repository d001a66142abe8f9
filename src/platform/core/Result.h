#pragma once
// Result<T>: a value or an error text. Loaders return it instead of throwing.
#include <optional>
#include <string>
#include <utility>
#include <variant>

// Xlib defines Status as a macro for int, which would rewrite every use of kv::Status. A source
// that needs X11 includes it after the engine's headers and then undefines the macro.
#ifdef Status
#error "Xlib's Status macro is defined: include X11 headers after the engine's, then #undef Status"
#endif

namespace kv {

struct Error {
    std::string message;  // one line, naming the file, object and field where it applies
};

template <typename T>
class Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    /// True when the result holds a value.
    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    /// The value; only valid when ok().
    T& value() { return std::get<0>(data_); }
    const T& value() const { return std::get<0>(data_); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    /// The error; only valid when !ok().
    const std::string& error() const { return std::get<1>(data_).message; }

private:
    std::variant<T, Error> data_;
};

/// Result of an operation that yields nothing but may fail.
struct Ok {};
using Status = Result<Ok>;

}  // namespace kv
