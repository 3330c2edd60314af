#include "app/views/chat/InlineMarkdown.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// The text is read in three passes, each a single walk whatever the nesting,
// so that a reply of any shape costs time in proportion to its length:
//  1. tokens: escapes, code spans and links are found left to right (a code
//     span's closing run is looked up in an index of the backtick runs; a
//     link's target is the text up to the next ")", found by a cursor that
//     only moves forward);
//  2. emphasis: each opening run takes the first run of the same mark and
//     length after it that can close, inside the same link label and before
//     the end of the span it sits in (looked up in an index of closing runs);
//  3. the rich text, written from the tokens without recursion.

namespace zoetra::inlineMarkdown {
namespace {

bool isAsciiPunctuation(QChar c) { return c.unicode() < 128 && c.isPunct(); }
bool isWordCharacter(QChar c) { return c.isLetterOrNumber(); }

void appendEscaped(QString& out, QChar c)
{
    switch (c.unicode()) {
    case '&': out += QLatin1String("&amp;"); break;
    case '<': out += QLatin1String("&lt;"); break;
    case '>': out += QLatin1String("&gt;"); break;
    case '"': out += QLatin1String("&quot;"); break;
    case '\n': out += QLatin1String("<br>"); break;
    default: out += c;
    }
}

void appendEscaped(QString& out, QStringView text)
{
    for (QChar c : text)
        appendEscaped(out, c);
}

qsizetype delimiterRunLength(QStringView s, qsizetype at)
{
    qsizetype end = at;
    while (end < s.size() && s[end] == s[at])
        ++end;
    return end - at;
}

bool isLinkTarget(QStringView target)
{
    for (const char* scheme : {"https://", "http://", "mailto:"})
        if (target.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return target.size() > qsizetype(qstrlen(scheme));
    return false;
}

/// One piece of the text: `begin` to `end` of the source.
struct Token {
    enum class Kind { text, code, delimiters, openBracket, closeBracket };
    Kind kind;
    qsizetype begin;
    qsizetype end;
    /// A delimiter run's matching run, a bracket's matching bracket when they make a link; -1 otherwise.
    qsizetype partner = -1;
    /// A link's address, on its opening bracket.
    QStringView target = {};
    bool canOpen = false;
    bool canClose = false;
};

/// The backtick runs of the text by length, each list in text order.
class BacktickRuns {
public:
    explicit BacktickRuns(QStringView s)
    {
        for (qsizetype at = 0; at < s.size();) {
            if (s[at] != u'`') {
                ++at;
                continue;
            }
            const qsizetype run = delimiterRunLength(s, at);
            starts_[run].push_back(at);
            at += run;
        }
    }

    /// The start of the first run of exactly `length` backticks at or after `from`.
    std::optional<qsizetype> next(qsizetype length, qsizetype from) const
    {
        const auto found = starts_.find(length);
        if (found == starts_.end())
            return std::nullopt;
        const auto at = std::lower_bound(found->second.begin(), found->second.end(), from);
        return at == found->second.end() ? std::nullopt : std::optional(*at);
    }

private:
    std::map<qsizetype, std::vector<qsizetype>> starts_;
};

/// The first position at or after a given one whose character matches, or the
/// text's length. Asked from positions that never go back, as the tokenizer
/// does, it reads each character once however often it is asked.
class NextMatch {
public:
    NextMatch(QStringView s, bool (*matches)(QChar)) : s_(s), matches_(matches) {}

    qsizetype from(qsizetype at)
    {
        if (found_ < at) {
            found_ = at;
            while (found_ < s_.size() && !matches_(s_[found_]))
                ++found_;
        }
        return found_;
    }

private:
    QStringView s_;
    bool (*matches_)(QChar);
    qsizetype found_ = -1;
};

bool isClosingParenthesis(QChar c) { return c == u')'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\n'; }

class Tokenizer {
public:
    explicit Tokenizer(QStringView s)
        : s_(s), backticks_(s), closingParenthesis_(s, isClosingParenthesis), blank_(s, isBlank)
    {
    }

    std::vector<Token> tokens()
    {
        for (qsizetype at = 0; at < s_.size();)
            at = readAt(at);
        return std::move(tokens_);
    }

private:
    qsizetype readAt(qsizetype at)
    {
        const QChar c = s_[at];
        if (c == u'\\' && at + 1 < s_.size() && isAsciiPunctuation(s_[at + 1])) {
            tokens_.push_back({Token::Kind::text, at + 1, at + 2});
            return at + 2;
        }
        if (c == u'`')
            return readBackticks(at);
        if (c == u'*' || c == u'_')
            return readDelimiters(at);
        if (c == u'[') {
            openBrackets_.push_back(tokens_.size());
            tokens_.push_back({Token::Kind::openBracket, at, at + 1});
            return at + 1;
        }
        if (c == u']')
            return readCloseBracket(at);
        // Plain text runs on in the token before it.
        if (!tokens_.empty() && tokens_.back().kind == Token::Kind::text && tokens_.back().end == at)
            ++tokens_.back().end;
        else
            tokens_.push_back({Token::Kind::text, at, at + 1});
        return at + 1;
    }

    qsizetype readBackticks(qsizetype at)
    {
        const qsizetype fence = delimiterRunLength(s_, at);
        const auto closing = backticks_.next(fence, at + fence);
        if (!closing) {
            // A run that opens nothing stays as written, whole.
            tokens_.push_back({Token::Kind::text, at, at + fence});
            return at + fence;
        }
        tokens_.push_back({Token::Kind::code, at + fence, *closing});
        return *closing + fence;
    }

    qsizetype readDelimiters(qsizetype at)
    {
        const QChar mark = s_[at];
        const qsizetype run = delimiterRunLength(s_, at);
        const qsizetype after = at + run;
        Token token{Token::Kind::delimiters, at, after};
        if (run <= 3) {
            const bool wordBefore = at > 0 && isWordCharacter(s_[at - 1]);
            const bool wordAfter = after < s_.size() && isWordCharacter(s_[after]);
            token.canOpen = after < s_.size() && !s_[after].isSpace() && !(mark == u'_' && wordBefore);
            token.canClose = at > 0 && !s_[at - 1].isSpace() && !(mark == u'_' && wordAfter);
        }
        tokens_.push_back(token);
        return after;
    }

    qsizetype readCloseBracket(qsizetype at)
    {
        const std::size_t closing = tokens_.size();
        tokens_.push_back({Token::Kind::closeBracket, at, at + 1});
        if (openBrackets_.empty())
            return at + 1;
        const std::size_t opening = openBrackets_.back();
        openBrackets_.pop_back();
        if (at + 1 >= s_.size() || s_[at + 1] != u'(')
            return at + 1;
        const qsizetype targetStart = at + 2;
        const qsizetype targetEnd = closingParenthesis_.from(targetStart);
        if (targetEnd == s_.size())
            return at + 1;
        const QStringView target = s_.mid(targetStart, targetEnd - targetStart);
        if (!isLinkTarget(target) || blank_.from(targetStart) < targetEnd)
            return at + 1;
        tokens_[opening].partner = static_cast<qsizetype>(closing);
        tokens_[opening].target = target;
        tokens_[closing].partner = static_cast<qsizetype>(opening);
        tokens_[closing].end = targetEnd + 1;
        return targetEnd + 1;
    }

    QStringView s_;
    BacktickRuns backticks_;
    NextMatch closingParenthesis_;
    NextMatch blank_;
    std::vector<Token> tokens_;
    std::vector<std::size_t> openBrackets_;
};

/// Pairs the delimiter runs: an opening run takes the first run of the same
/// mark and length after it that can close, within its link label and within
/// the span around it.
void matchEmphasis(QStringView s, std::vector<Token>& tokens)
{
    const auto isLink = [&tokens](std::size_t i) { return tokens[i].partner >= 0; };
    using Key = std::tuple<qsizetype, char16_t, qsizetype>; // link label, mark, length
    const auto keyOf = [&](const Token& token, qsizetype label) {
        return Key{label, s[token.begin].unicode(), token.end - token.begin};
    };

    std::map<Key, std::vector<qsizetype>> closers;
    std::vector<qsizetype> labels{-1};
    std::vector<qsizetype> labelOf(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == Token::Kind::closeBracket && isLink(i))
            labels.pop_back();
        labelOf[i] = labels.back();
        if (token.kind == Token::Kind::delimiters && token.canClose)
            closers[keyOf(token, labelOf[i])].push_back(static_cast<qsizetype>(i));
        if (token.kind == Token::Kind::openBracket && isLink(i))
            labels.push_back(static_cast<qsizetype>(i));
    }

    std::vector<qsizetype> spanEnds{static_cast<qsizetype>(tokens.size())};
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (spanEnds.back() == static_cast<qsizetype>(i)) {
            spanEnds.pop_back();
            continue;
        }
        if (token.kind == Token::Kind::openBracket && isLink(i)) {
            spanEnds.push_back(token.partner);
            continue;
        }
        if (token.kind != Token::Kind::delimiters || !token.canOpen)
            continue;
        const auto found = closers.find(keyOf(token, labelOf[i]));
        if (found == closers.end())
            continue;
        const auto closer = std::upper_bound(found->second.begin(), found->second.end(), static_cast<qsizetype>(i));
        if (closer == found->second.end() || *closer >= spanEnds.back())
            continue;
        token.partner = *closer;
        tokens[*closer].partner = static_cast<qsizetype>(i);
        spanEnds.push_back(*closer);
    }
}

void appendCode(QString& out, QStringView content)
{
    if (content.size() >= 2 && content.front() == u' ' && content.back() == u' ' && !content.trimmed().isEmpty())
        content = content.mid(1, content.size() - 2);
    out += QLatin1String("<code>");
    appendEscaped(out, content);
    out += QLatin1String("</code>");
}

void appendDelimiters(QString& out, QStringView s, const Token& token, std::size_t index)
{
    static const QLatin1String opening[] = {QLatin1String("<i>"), QLatin1String("<b>"), QLatin1String("<b><i>")};
    static const QLatin1String closing[] = {QLatin1String("</i>"), QLatin1String("</b>"), QLatin1String("</i></b>")};
    const qsizetype length = token.end - token.begin;
    if (token.partner < 0)
        appendEscaped(out, s.mid(token.begin, length));
    else if (token.partner > static_cast<qsizetype>(index))
        out += opening[length - 1];
    else
        out += closing[length - 1];
}

QString render(QStringView s, const std::vector<Token>& tokens)
{
    QString out;
    out.reserve(s.size() + s.size() / 8);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const QStringView source = s.mid(token.begin, token.end - token.begin);
        switch (token.kind) {
        case Token::Kind::text: appendEscaped(out, source); break;
        case Token::Kind::code: appendCode(out, source); break;
        case Token::Kind::delimiters: appendDelimiters(out, s, token, i); break;
        case Token::Kind::openBracket:
            if (token.partner < 0) {
                out += u'[';
            } else {
                out += QLatin1String("<a href=\"");
                appendEscaped(out, token.target);
                out += QLatin1String("\">");
            }
            break;
        case Token::Kind::closeBracket: out += token.partner < 0 ? QStringLiteral("]") : QStringLiteral("</a>"); break;
        }
    }
    return out;
}

} // namespace

Styling stylingFor(qsizetype length)
{
    constexpr qsizetype longestAtOnce = 8000;
    constexpr qsizetype longestStyled = 32000;
    if (length <= longestAtOnce)
        return Styling::atOnce;
    return length <= longestStyled ? Styling::onWorker : Styling::none;
}

QString html(const QString& text)
{
    std::vector<Token> tokens = Tokenizer(text).tokens();
    matchEmphasis(text, tokens);
    return QStringLiteral("<span style=\"white-space: pre-wrap\">") + render(text, tokens) + QStringLiteral("</span>");
}

} // namespace zoetra::inlineMarkdown
