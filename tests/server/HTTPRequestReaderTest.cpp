#include "kit/server/HTTPRequestReader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zoetra {
namespace {

using Status = HTTPRequestReader::Status;

/// Feeds `bytes` in two pieces split at `at` and returns the last status.
Status readSplit(HTTPRequestReader& reader, const std::string& bytes, std::size_t at)
{
    reader.append(QByteArrayView(bytes.data(), static_cast<qsizetype>(at)));
    return reader.append(QByteArrayView(bytes.data() + at, static_cast<qsizetype>(bytes.size() - at)));
}

TEST(HTTPRequestReader, readsTheSameRequestWhereverItsBytesAreSplit)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string body;
    };
    const Case cases[] = {
        {"content-length", "POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"no body", "GET /a HTTP/1.1\r\nX: y\r\n\r\n", ""},
        {"chunked", "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2 ; x=\"y\"\r\nlo\r\n0\r\nT: 1\r\n\r\n", "hello"},
        {"chunked, upper-case hex", "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nB\r\nhello world\r\n0\r\n\r\n", "hello world"},
    };
    for (const Case& c : cases) {
        for (std::size_t at = 0; at <= c.bytes.size(); ++at) {
            HTTPRequestReader reader(1024);
            ASSERT_EQ(readSplit(reader, c.bytes, at), Status::Complete) << c.name << " split at " << at;
            EXPECT_EQ(reader.request().method, c.bytes.substr(0, c.bytes.find(' '))) << c.name;
            EXPECT_EQ(reader.request().body.toStdString(), c.body) << c.name << " split at " << at;
        }
    }
}

TEST(HTTPRequestReader, refusesWhatItCannotReadAndKeepsItsVerdict)
{
    struct Case {
        const char* name;
        std::string bytes;
        Status status;
    };
    const std::string chunked = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    const Case cases[] = {
        {"head beyond the limit", "GET / HTTP/1.1\r\nX: " + std::string(106, 'a') + "\r\n\r\n", Status::HeadTooLarge},
        {"head at the limit", "GET / HTTP/1.1\r\nX: " + std::string(105, 'a') + "\r\n\r\n", Status::Complete},
        {"head without end beyond the limit", "GET / HTTP/1.1\r\nX: " + std::string(200, 'a'), Status::HeadTooLarge},
        {"one-word request line", "GET\r\n\r\n", Status::BadRequest},
        {"negative length", "POST / HTTP/1.1\r\nContent-Length: -3\r\n\r\n", Status::BadRequest},
        {"length beyond the request limit", "POST / HTTP/1.1\r\nContent-Length: 1025\r\n\r\n", Status::BadRequest},
        {"identity coding", "POST / HTTP/1.1\r\nTransfer-Encoding: identity\r\n\r\n", Status::NotImplemented},
        {"chunk size with a sign", chunked + "+3\r\nabc\r\n", Status::BadRequest},
        {"chunk size empty", chunked + "\r\n", Status::BadRequest},
        {"chunk without its line break", chunked + "3\r\nabcd", Status::BadRequest},
        {"chunk with half its line break", chunked + "3\r\nabc\r", Status::AwaitingBody},
        {"chunks beyond the request limit", chunked + "400\r\n" + std::string(1024, 'x') + "\r\n1\r\n", Status::BadRequest},
        {"chunk-size line without end", chunked + std::string(5000, '0'), Status::BadRequest},
        {"head still coming", "GET / HTTP/1.1\r\nX: 1\r\n", Status::Incomplete},
        {"body still coming", "POST / HTTP/1.1\r\nContent-Length: 9\r\n\r\nabc", Status::AwaitingBody},
        {"chunks still coming", chunked + "3\r\nabc\r\n", Status::AwaitingBody},
    };
    for (const Case& c : cases) {
        HTTPRequestReader reader(1024, 128);
        EXPECT_EQ(reader.append(QByteArrayView(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()))), c.status) << c.name;
        if (c.status == Status::Incomplete || c.status == Status::AwaitingBody || c.status == Status::Complete)
            continue;
        EXPECT_EQ(reader.append("GET / HTTP/1.1\r\n\r\n"), c.status) << c.name << ": a verdict stays";
    }
}

TEST(HTTPRequestReader, holdsNoMoreOfAFloodingHeadThanTheLimit)
{
    // A head of 30 MiB arriving in reads of 64 KiB is refused at the first read past the limit.
    HTTPRequestReader reader(64 * 1024 * 1024);
    std::string read = "GET / HTTP/1.1\r\n";
    while (read.size() < 64 * 1024)
        read += "X-Padding: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    EXPECT_EQ(reader.append(read), Status::HeadTooLarge);
    for (int i = 0; i < 480; ++i)
        ASSERT_EQ(reader.append(read), Status::HeadTooLarge);
}

} // namespace
} // namespace zoetra
