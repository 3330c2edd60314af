#include "kit/server/HTTPRequestReader.hpp"

#include "kit/core/text/Numbers.hpp"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <string_view>

namespace zoetra {
namespace {

using Status = HTTPRequestReader::Status;

/// The longest chunk-size or trailer line.
constexpr qsizetype maximumFramingLine = 4096;

/// Spaces, tabs and the other Unicode space separators; not line breaks.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

enum class LengthKind { Valid, NotANumber, Refused };

/// A Content-Length value: an optional sign and decimal digits, nothing else.
/// Anything else counts as 0; a negative value, one beyond 64 bits or one
/// larger than any request may be is refused.
LengthKind contentLength(const std::string& text, std::size_t maximum, std::size_t& length)
{
    length = 0;
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return LengthKind::NotANumber;
    const std::optional<long long> value = numbers::parseInteger(digits);
    if (!value || static_cast<unsigned long long>(*value) > maximum)
        return LengthKind::Refused;
    if (negative && *value != 0)
        return LengthKind::Refused;
    length = static_cast<std::size_t>(*value);
    return LengthKind::Valid;
}

/// A chunk-size line without its line break: hexadecimal digits, optionally
/// followed by blanks and chunk extensions (";name=value"), which are ignored.
std::optional<std::size_t> chunkSize(QByteArrayView line)
{
    const qsizetype end = line.indexOf(';');
    QByteArrayView digits = (end < 0 ? line : line.first(end)).trimmed();
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    std::size_t size = 0;
    for (const char c : digits) {
        const int digit = (c >= '0' && c <= '9')   ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        size = size * 16 + static_cast<std::size_t>(digit);
    }
    return size;
}

/// A line without its CR LF (or bare LF).
QByteArrayView withoutLineBreak(const QByteArray& line)
{
    QByteArrayView view(line);
    if (view.endsWith('\n'))
        view.chop(1);
    if (view.endsWith('\r'))
        view.chop(1);
    return view;
}

} // namespace

HTTPRequestReader::HTTPRequestReader(std::size_t maximumRequestBytes, std::size_t maximumHeadBytes)
    : maximumRequestBytes_(maximumRequestBytes), maximumHeadBytes_(maximumHeadBytes)
{
}

Status HTTPRequestReader::append(QByteArrayView bytes)
{
    if (status_ == Status::AwaitingBody)
        return status_ = readBody(bytes);
    if (status_ != Status::Incomplete)
        return status_;

    // Only what a head may hold is kept; the blank line is looked for in the
    // new bytes (and the three before them, where it may begin).
    const qsizetype room = static_cast<qsizetype>(maximumHeadBytes_) - head_.size();
    const qsizetype taken = std::min(room, bytes.size());
    const qsizetype from = std::max<qsizetype>(0, head_.size() - 3);
    head_.append(bytes.first(taken));
    const qsizetype blankLine = head_.indexOf("\r\n\r\n", from);
    if (blankLine < 0)
        return status_ = taken < bytes.size() || head_.size() >= static_cast<qsizetype>(maximumHeadBytes_)
                             ? Status::HeadTooLarge
                             : Status::Incomplete;

    // The bytes after the blank line start the body: those kept in the head
    // buffer and those not taken into it.
    const QByteArray bodyStart = head_.sliced(blankLine + 4) + bytes.sliced(taken).toByteArray();
    head_.truncate(blankLine);
    readHead();
    head_ = QByteArray();
    if (status_ != Status::AwaitingBody)
        return status_;
    return status_ = readBody(bodyStart);
}

void HTTPRequestReader::readHead()
{
    const QStringList lines = QString::fromUtf8(head_).split(QStringLiteral("\r\n"));
    const QStringList words = lines.front().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2) {
        status_ = Status::BadRequest;
        return;
    }
    request_.method = words[0].toStdString();
    request_.path = words[1].toStdString();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon < 0)
            continue;
        request_.headers.insert_or_assign(lines[i].first(colon).toLower().toStdString(),
                                          trimmedBlanks(lines[i].sliced(colon + 1)).toStdString());
    }

    // A transfer coding overrides any Content-Length; chunked is the only one read.
    if (const auto coding = request_.header("transfer-encoding")) {
        const bool chunked = QString::fromStdString(*coding).toLower() == u"chunked";
        status_ = chunked ? Status::AwaitingBody : Status::NotImplemented;
        coding_ = BodyCoding::Chunked;
        return;
    }
    std::size_t length = 0;
    if (const auto header = request_.header("content-length");
        header && contentLength(*header, maximumRequestBytes_, length) == LengthKind::Refused) {
        status_ = Status::BadRequest;
        return;
    }
    coding_ = BodyCoding::Length;
    remaining_ = length;
    status_ = Status::AwaitingBody;
}

Status HTTPRequestReader::readBody(QByteArrayView bytes)
{
    if (coding_ == BodyCoding::Chunked)
        return readChunked(bytes);
    const qsizetype taken = std::min(static_cast<qsizetype>(remaining_), bytes.size());
    request_.body.append(bytes.first(taken));
    remaining_ -= static_cast<std::size_t>(taken);
    return remaining_ == 0 ? Status::Complete : Status::AwaitingBody;
}

Status HTTPRequestReader::readChunked(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (chunkPart_ == ChunkPart::Data) {
            const qsizetype taken = std::min(static_cast<qsizetype>(remaining_), bytes.size());
            request_.body.append(bytes.first(taken));
            bytes = bytes.sliced(taken);
            remaining_ -= static_cast<std::size_t>(taken);
            if (remaining_ == 0)
                chunkPart_ = ChunkPart::DataEnd;
            continue;
        }
        const bool whole = takeLine(bytes);
        if (line_.size() > maximumFramingLine
            || static_cast<std::size_t>(request_.body.size()) + framingBytes_ + static_cast<std::size_t>(line_.size())
                   > maximumRequestBytes_)
            return Status::BadRequest;
        if (!whole)
            // After a chunk's data only its line break may follow.
            return chunkPart_ == ChunkPart::DataEnd && line_ != "\r" ? Status::BadRequest : Status::AwaitingBody;
        framingBytes_ += static_cast<std::size_t>(line_.size());
        const QByteArray line = std::exchange(line_, QByteArray());
        switch (chunkPart_) {
        case ChunkPart::Size:
            if (const Status status = chunkSizeRead(withoutLineBreak(line)); status != Status::AwaitingBody)
                return status;
            break;
        case ChunkPart::DataEnd:
            if (!withoutLineBreak(line).isEmpty())
                return Status::BadRequest;
            chunkPart_ = ChunkPart::Size;
            break;
        case ChunkPart::Trailer:
            // Trailer fields are read past; the empty line ends the message.
            if (withoutLineBreak(line).isEmpty())
                return Status::Complete;
            break;
        case ChunkPart::Data:
            break;
        }
    }
    return Status::AwaitingBody;
}

Status HTTPRequestReader::chunkSizeRead(QByteArrayView line)
{
    const std::optional<std::size_t> size = chunkSize(line);
    if (!size || *size > maximumRequestBytes_ - std::min(maximumRequestBytes_, static_cast<std::size_t>(request_.body.size())))
        return Status::BadRequest;
    remaining_ = *size;
    chunkPart_ = *size == 0 ? ChunkPart::Trailer : ChunkPart::Data;
    return Status::AwaitingBody;
}

bool HTTPRequestReader::takeLine(QByteArrayView& bytes)
{
    const qsizetype lineFeed = bytes.indexOf('\n');
    const qsizetype taken = lineFeed < 0 ? bytes.size() : lineFeed + 1;
    line_.append(bytes.first(taken));
    bytes = bytes.sliced(taken);
    return lineFeed >= 0;
}

} // namespace zoetra
