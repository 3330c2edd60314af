// The environment entry that names a traced tree's report pipe, as the
// application writes it and the preloaded reporter reads it.
#include "kit/core/io/WriteReportFormat.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zoetra {
namespace {

namespace format = writeReportFormat;

TEST(WriteReportFormat, aValueReadsBackAsTheChannelItWasWrittenFor)
{
    const format::Channel written{0xfedcba9876543210ULL, 1023, 66311, UINT64_MAX};
    char value[format::mostValueBytes + 1];
    const std::size_t length = format::formatValue(written, value, sizeof value);
    EXPECT_EQ(std::string(value, length), "fedcba9876543210:1023:66311:18446744073709551615");
    format::Channel read;
    ASSERT_TRUE(format::parseValue(value, read));
    EXPECT_EQ(read.cookie, written.cookie);
    EXPECT_EQ(read.descriptor, written.descriptor);
    EXPECT_EQ(read.device, written.device);
    EXPECT_EQ(read.inode, written.inode);
}

/// A value the reporter cannot trust names no channel: its programs then
/// report nothing, and every call goes to the tracer.
TEST(WriteReportFormat, aMalformedValueNamesNoChannel)
{
    const char* values[] = {
        "",
        "0000000000000000:1023:1:2",                    // no cookie
        "000000000000001:1023:1:2",                     // a digit short
        "00000000000000AB:1023:1:2",                    // upper case
        "0000000000000001:1023:1",                      // no inode
        "0000000000000001:1023:1:2:3",                  // one more
        "0000000000000001:1023:1:2x",                   // trailing text
        "0000000000000001:-3:1:2",                      // a negative number
        "0000000000000001:2147483648:1:2",              // past the descriptors
        "0000000000000001:1023:1:18446744073709551616", // past 64 bits
        "0000000000000001:/elsewhere",                  // an older form
    };
    for (const char* value : values) {
        format::Channel channel{7, 7, 7, 7};
        EXPECT_FALSE(format::parseValue(value, channel)) << '"' << value << '"';
        EXPECT_EQ(channel.descriptor, 7) << "touched by \"" << value << '"';
    }
    format::Channel channel;
    EXPECT_FALSE(format::parseValue(nullptr, channel));
}

} // namespace
} // namespace zoetra
