#include "engine/base/resident_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qv {
namespace {

constexpr size_t kPages = 32;

// A file of `kPages` pages, each filled with its own number, removed with the fixture.
class ResidentPagesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string name = testing::TempDir() + "resident-pages-XXXXXX";
        descriptor_ = mkstemp(name.data());
        ASSERT_GE(descriptor_, 0);
        unlink(name.c_str());
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        for (size_t i = 0; i < kPages; ++i) {
            const std::string filled(page_, static_cast<char>('a' + i));
            ASSERT_EQ(write(descriptor_, filled.data(), page_), static_cast<ssize_t>(page_));
        }
    }
    void TearDown() override { close(descriptor_); }

    /// The file mapped privately with `protection`, every page read once.
    char* Map(int protection) {
        void* at = mmap(nullptr, kPages * page_, protection, MAP_PRIVATE, descriptor_, 0);
        EXPECT_NE(at, MAP_FAILED);
        auto* bytes = static_cast<char*>(at);
        for (size_t i = 0; i < kPages; ++i) touched_ += bytes[i * page_];
        return bytes;
    }

    int descriptor_ = -1;
    size_t page_ = 0;
    int touched_ = 0;
};

TEST_F(ResidentPagesTest, AnUnchangedReadOnlyMappingLeavesTheResidentSetAndReadsTheFileAgain) {
    char* mapped = Map(PROT_READ);
    ASSERT_EQ(ResidentBytesOfMapping(mapped), kPages * page_);
    EXPECT_GE(ReleaseUnchangedFilePages(), kPages * page_);
    EXPECT_EQ(ResidentBytesOfMapping(mapped), 0u);
    for (size_t i = 0; i < kPages; ++i) EXPECT_EQ(mapped[i * page_ + 7], static_cast<char>('a' + i)) << i;
    munmap(mapped, kPages * page_);
}

TEST_F(ResidentPagesTest, AMappingWithAPageOfItsOwnIsKeptWholeWithWhatWasWritten) {
    // As the loader leaves relocated data: written while writable, then made read-only.
    char* relocated = Map(PROT_READ | PROT_WRITE);
    relocated[3 * page_] = 'Z';
    ASSERT_EQ(mprotect(relocated, kPages * page_, PROT_READ), 0);
    // A writable mapping is never the file's alone, whatever it holds.
    char* writable = Map(PROT_READ | PROT_WRITE);
    ReleaseUnchangedFilePages();
    EXPECT_EQ(ResidentBytesOfMapping(relocated), kPages * page_);
    EXPECT_EQ(ResidentBytesOfMapping(writable), kPages * page_);
    EXPECT_EQ(relocated[3 * page_], 'Z');
    EXPECT_EQ(relocated[4 * page_], 'e');
    munmap(relocated, kPages * page_);
    munmap(writable, kPages * page_);
}

}  // namespace
}  // namespace qv
