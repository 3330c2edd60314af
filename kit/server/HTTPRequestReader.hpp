#pragma once

// Reads one HTTP/1.1 request from the bytes of a connection as they arrive,
// looking at each byte once: the head is searched for its blank line only in
// the bytes that came since the last read, parsed once when it is complete,
// and the body is then taken by its Content-Length or decoded from chunked
// transfer coding.
//
//   HTTPRequestReader reader(maximumRequestBytes);
//   switch (reader.append(bytes)) {           // after every read
//   case HTTPRequestReader::Status::Complete: handle(reader.takeRequest()); break;
//   case HTTPRequestReader::Status::AwaitingBody: look(reader.request()); break;  // the head alone
//   ...
//   }
//
// A head larger than `maximumHeadBytes` is refused (HeadTooLarge) however it
// goes on; a negative or oversized Content-Length, a malformed chunk or a
// chunked body beyond the request limit is a bad request; a transfer coding
// other than chunked alone is not implemented. Bytes after the request are
// ignored (the server answers one request per connection).

#include "kit/server/HTTPRequest.hpp"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>

namespace zoetra {

class HTTPRequestReader {
public:
    /// The largest head, request line and header lines with their blank line.
    static constexpr std::size_t defaultMaximumHeadBytes = 16 * 1024;

    /// `AwaitingBody`: the head is complete (see `request`), the body is not.
    enum class Status { Incomplete, AwaitingBody, Complete, BadRequest, HeadTooLarge, NotImplemented };

    explicit HTTPRequestReader(std::size_t maximumRequestBytes, std::size_t maximumHeadBytes = defaultMaximumHeadBytes);

    /// Takes the next bytes of the connection and tells where the request
    /// stands. Once the status is neither `Incomplete` nor `AwaitingBody` it
    /// stays so, and further bytes are ignored.
    Status append(QByteArrayView bytes);
    Status status() const { return status_; }
    /// The request so far: its head from `AwaitingBody` on, whole once `Complete`.
    const HTTPRequest& request() const { return request_; }
    HTTPRequest takeRequest() { return std::move(request_); }

private:
    enum class BodyCoding { Length, Chunked };
    enum class ChunkPart { Size, Data, DataEnd, Trailer };

    void readHead();
    Status readBody(QByteArrayView bytes);
    Status readChunked(QByteArrayView bytes);
    /// Moves bytes into `line_` up to a line feed; true once a line is whole.
    bool takeLine(QByteArrayView& bytes);
    Status chunkSizeRead(QByteArrayView line);

    std::size_t maximumRequestBytes_;
    std::size_t maximumHeadBytes_;
    Status status_ = Status::Incomplete;
    QByteArray head_;
    /// How far `head_` has been searched for the blank line.
    qsizetype searched_ = 0;
    HTTPRequest request_;
    BodyCoding coding_ = BodyCoding::Length;
    /// Body bytes still to come: of the Content-Length, or of the current chunk.
    std::size_t remaining_ = 0;
    ChunkPart chunkPart_ = ChunkPart::Size;
    QByteArray line_;
    /// Bytes of chunk-size lines and trailers, which count toward the request limit.
    std::size_t framingBytes_ = 0;
};

} // namespace zoetra
