#include "app/views/chat/InlineMarkdown.hpp"

#include <optional>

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

qsizetype runLength(QStringView s, qsizetype at)
{
    qsizetype end = at;
    while (end < s.size() && s[end] == s[at])
        ++end;
    return end - at;
}

/// A span the scanner recognised: its rich text and where the text goes on.
struct Span {
    QString html;
    qsizetype end;
};

/// The end of the code span opening at `at` (a run of backticks closed by a
/// run of the same length), as the index after its closing run.
std::optional<qsizetype> codeSpanEnd(QStringView s, qsizetype at)
{
    const qsizetype fence = runLength(s, at);
    for (qsizetype p = at + fence; p < s.size();) {
        if (s[p] != u'`') {
            ++p;
            continue;
        }
        const qsizetype run = runLength(s, p);
        if (run == fence)
            return p + run;
        p += run;
    }
    return std::nullopt;
}

std::optional<Span> codeSpan(QStringView s, qsizetype at)
{
    const auto end = codeSpanEnd(s, at);
    if (!end)
        return std::nullopt;
    const qsizetype fence = runLength(s, at);
    QStringView content = s.mid(at + fence, *end - fence - (at + fence));
    if (content.size() >= 2 && content.front() == u' ' && content.back() == u' ' && !content.trimmed().isEmpty())
        content = content.mid(1, content.size() - 2);
    QString html = QStringLiteral("<code>");
    appendEscaped(html, content);
    html += QLatin1String("</code>");
    return Span{html, *end};
}

QString render(QStringView s);

/// The closing run of `length` delimiters `mark` for an opening that ends
/// just before `from`; code spans and escaped characters are passed over.
std::optional<qsizetype> closingRun(QStringView s, qsizetype from, QChar mark, qsizetype length)
{
    for (qsizetype p = from; p < s.size();) {
        if (s[p] == u'\\') {
            p += 2;
            continue;
        }
        if (s[p] == u'`') {
            p = codeSpanEnd(s, p).value_or(p + runLength(s, p));
            continue;
        }
        if (s[p] != mark) {
            ++p;
            continue;
        }
        const qsizetype run = runLength(s, p);
        const bool afterText = p > from && !s[p - 1].isSpace();
        const bool endsWord = mark != u'_' || p + run >= s.size() || !isWordCharacter(s[p + run]);
        if (run == length && afterText && endsWord)
            return p;
        p += run;
    }
    return std::nullopt;
}

std::optional<Span> emphasis(QStringView s, qsizetype at)
{
    const QChar mark = s[at];
    const qsizetype length = runLength(s, at);
    const qsizetype contentStart = at + length;
    if (length > 3 || contentStart >= s.size() || s[contentStart].isSpace())
        return std::nullopt;
    if (mark == u'_' && at > 0 && isWordCharacter(s[at - 1]))
        return std::nullopt;
    const auto close = closingRun(s, contentStart, mark, length);
    if (!close)
        return std::nullopt;
    static const QString opening[] = {QStringLiteral("<i>"), QStringLiteral("<b>"), QStringLiteral("<b><i>")};
    static const QString closing[] = {QStringLiteral("</i>"), QStringLiteral("</b>"), QStringLiteral("</i></b>")};
    return Span{opening[length - 1] + render(s.mid(contentStart, *close - contentStart)) + closing[length - 1],
                *close + length};
}

bool isLinkTarget(QStringView target)
{
    for (const char* scheme : {"https://", "http://", "mailto:"})
        if (target.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return target.size() > qsizetype(qstrlen(scheme));
    return false;
}

std::optional<Span> link(QStringView s, qsizetype at)
{
    int depth = 0;
    qsizetype labelEnd = -1;
    for (qsizetype p = at; p < s.size() && labelEnd < 0; ++p) {
        if (s[p] == u'\\')
            ++p;
        else if (s[p] == u'[')
            ++depth;
        else if (s[p] == u']' && --depth == 0)
            labelEnd = p;
    }
    if (labelEnd < 0 || labelEnd + 1 >= s.size() || s[labelEnd + 1] != u'(')
        return std::nullopt;
    const qsizetype targetStart = labelEnd + 2;
    const qsizetype targetEnd = s.indexOf(u')', targetStart);
    if (targetEnd < 0)
        return std::nullopt;
    const QStringView target = s.mid(targetStart, targetEnd - targetStart);
    if (!isLinkTarget(target) || target.contains(u' ') || target.contains(u'\n'))
        return std::nullopt;
    QString html = QStringLiteral("<a href=\"");
    appendEscaped(html, target);
    html += QLatin1String("\">") + render(s.mid(at + 1, labelEnd - at - 1)) + QLatin1String("</a>");
    return Span{html, targetEnd + 1};
}

std::optional<Span> spanAt(QStringView s, qsizetype at)
{
    switch (s[at].unicode()) {
    case '`': return codeSpan(s, at);
    case '*':
    case '_': return emphasis(s, at);
    case '[': return link(s, at);
    default: return std::nullopt;
    }
}

QString render(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype at = 0; at < s.size();) {
        if (s[at] == u'\\' && at + 1 < s.size() && isAsciiPunctuation(s[at + 1])) {
            appendEscaped(out, s[at + 1]);
            at += 2;
        } else if (const auto span = spanAt(s, at)) {
            out += span->html;
            at = span->end;
        } else {
            // A delimiter run that opens nothing stays as written, whole.
            const qsizetype run = (s[at] == u'*' || s[at] == u'_' || s[at] == u'`') ? runLength(s, at) : 1;
            appendEscaped(out, s.mid(at, run));
            at += run;
        }
    }
    return out;
}

} // namespace

QString html(const QString& text)
{
    return QStringLiteral("<span style=\"white-space: pre-wrap\">") + render(text) + QStringLiteral("</span>");
}

} // namespace zoetra::inlineMarkdown
