#include "kit/web/Base64Decoding.hpp"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace zoetra::base64DecodingTest {
namespace {

std::optional<QByteArray> decoded(QByteArray text)
{
    if (!base64::decodeInPlace(text))
        return std::nullopt;
    return text;
}

TEST(Base64DecodingTest, bytesOfEveryLengthComeBackPaddedOrNot)
{
    QRandomGenerator random(3);
    for (int length = 0; length < 40; ++length) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        // Every value of every position, in both alphabets' shared part, appears over these lengths.
        EXPECT_EQ(decoded(bytes.toBase64()), bytes) << length;
        EXPECT_EQ(decoded(bytes.toBase64(QByteArray::OmitTrailingEquals)), bytes) << length;
    }
    const QByteArray everyByte = [] {
        QByteArray all;
        for (int value = 0; value < 256; ++value)
            all.append(char(value));
        return all;
    }();
    EXPECT_EQ(decoded(everyByte.toBase64()), everyByte);
}

TEST(Base64DecodingTest, textThatIsNoBase64IsRefused)
{
    const char* const texts[] = {
        "%%%%",       // outside the alphabet
        "QUJD\nREVG", // a line break
        "QU=D",       // padding inside
        "Q===",       // three padding characters
        "QUJDR",      // a lone character left over
        "QUJDRA=",    // padding that does not make whole groups
        "QUJD-_",     // the URL alphabet
    };
    for (const char* text : texts)
        EXPECT_EQ(decoded(text), std::nullopt) << text;
}

} // namespace
} // namespace zoetra::base64DecodingTest
