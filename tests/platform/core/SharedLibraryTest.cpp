// Optional libraries opened at run time: a machine without one, or with an older one that lacks
// a function, gets a reason it can log and no half-bound table of functions.
#include <gtest/gtest.h>

#include "platform/core/SharedLibrary.h"

using namespace kv;

TEST(SharedLibrary, IsUsableOnlyWithTheLibraryAndEveryFunctionItBinds) {
    using Cos = double (*)(double);
    struct Case {
        const char* soname;
        const char* second_function;
        bool ok;
        const char* error_has;
    } cases[] = {
        {"libm.so.6", "sin", true, ""},
        {"libm.so.6", "no_such_function_anywhere", false, "libm.so.6 lacks no_such_function_anywhere"},
        {"libkestrovan-not-installed.so.9", "sin", false, "libkestrovan-not-installed.so.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.second_function);
        Cos first = nullptr, second = nullptr;
        SharedLibrary lib = SharedLibrary::open(c.soname);
        lib.bind("cos", first).bind(c.second_function, second);
        EXPECT_EQ(lib.ok(), c.ok);
        EXPECT_NE(lib.error().find(c.error_has), std::string::npos) << lib.error();
        if (c.ok) {
            ASSERT_NE(first, nullptr);
            EXPECT_DOUBLE_EQ(first(0.0), 1.0);
        }
    }
}
