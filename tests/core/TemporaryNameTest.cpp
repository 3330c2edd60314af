/*
 * Pins the form of temporary file names: a fixed prefix, the process id, a dash and a fresh
 * ending, from which owner reads the process id back.
 */
#include "kit/core/io/TemporaryName.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace zoetra {
namespace {

TEST(TemporaryName, isShortHiddenFreshAndCarriesThisProcess)
{
    const std::string pid = std::to_string(::getpid());
    const std::string name = temporaryName::make();
    EXPECT_TRUE(name.starts_with(".reelcraft-tmp-" + pid + "-")) << name;
    EXPECT_LE(name.size(), 32u) << name;
    EXPECT_NE(name, temporaryName::make());
    EXPECT_TRUE(temporaryName::make(".mjs").ends_with(".mjs"));
    EXPECT_EQ(temporaryName::pattern(), ".reelcraft-tmp-" + pid + "-XXXXXX");
    EXPECT_EQ(temporaryName::owner(name), ::getpid());
    EXPECT_EQ(temporaryName::owner(".reelcraft-tmp-123-Q1w2E3"), 123);
}

TEST(TemporaryName, anyOtherNameHasNoOwner)
{
    // Near misses of the form: the id must be plain digits above 0, without a leading zero, small
    // enough for a process id, and followed by a dash and an ending.
    for (const char* name : {".reelcraft-tmp-notapid", ".reelcraft-tmp-123", ".reelcraft-tmp-12x-abc",
                             ".reelcraft-tmp--5-abc", ".reelcraft-tmp-0-abc", ".reelcraft-tmp-0123-abc",
                             ".reelcraft-tmp-99999999999999-abc", "reelcraft-tmp-123-abc", ".reelcraft-123-abc",
                             "movie.mp4", ""})
        EXPECT_EQ(temporaryName::owner(name), std::nullopt) << name;
}

} // namespace
} // namespace zoetra
