#include "engine/base/shared_library.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qv {
namespace {

// zlib, which the program links anyway, stands in for a library opened at run time.
using Version = const char*();

TEST(SharedLibraryTest, ResolvesAFunctionThatCanBeCalled) {
    const SharedLibrary zlib("libz.so.1");
    EXPECT_EQ(std::string(zlib.Function<Version>("zlibVersion")()).substr(0, 2), "1.");
}

TEST(SharedLibraryTest, AMissingLibraryOrFunctionFailsWithItsName) {
    try {
        SharedLibrary("libquovale-none.so.1");
        FAIL() << "a missing library opened";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("libquovale-none.so.1"), std::string::npos) << error.what();
    }
    const SharedLibrary zlib("libz.so.1");
    try {
        zlib.Symbol("zlibNoSuchFunction");
        FAIL() << "a missing function resolved";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("zlibNoSuchFunction"), std::string::npos) << error.what();
    }
}

TEST(SharedLibraryTest, AskingWhetherALibraryIsLoadedNeverLoadsIt) {
    // Installed with the program, but linked by nothing that this test links.
    constexpr const char* kUnlinked = "libsndfile.so.1";
    EXPECT_FALSE(SharedLibrary::IsLoaded(kUnlinked));
    EXPECT_FALSE(SharedLibrary::IsLoaded(kUnlinked));
    EXPECT_FALSE(SharedLibrary::IsLoaded("libquovale-none.so.1"));
    const SharedLibrary opened(kUnlinked);
    EXPECT_TRUE(SharedLibrary::IsLoaded(kUnlinked));
}

}  // namespace
}  // namespace qv
