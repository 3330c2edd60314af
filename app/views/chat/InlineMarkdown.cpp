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

qsizetype delimiterRunLength(QStringView s, qsizetype at)
{
    qsizetype end = at;
    while (end < s.size() && s[end] == s[at])
        ++end;
    return end - at;
}

/// A span the scanner recognised: its rich text and where the text goes on.
struct MarkdownSpan {
    QString html;
    qsizetype end;
};

/// The end of the code span opening at `at` (a run of backticks closed by a
/// run of the same length), as the index after its closing run.
std::optional<qsizetype> codeSpanEnd(QStringView s, qsizetype at)
{
    const qsizetype fence = delimiterRunLength(s, at);
    for (qsizetype p = at + fence; p < s.size();) {
        if (s[p] != u'`') {
            ++p;
            continue;
        }
        const qsizetype run = delimiterRunLength(s, p);
        if (run == fence)
            return p + run;
        p += run;
    }
    return std::nullopt;
}

std::optional<MarkdownSpan> codeSpanAt(QStringView s, qsizetype at)
{
    const auto end = codeSpanEnd(s, at);
    if (!end)
        return std::nullopt;
    const qsizetype fence = delimiterRunLength(s, at);
    QStringView content = s.mid(at + fence, *end - fence - (at + fence));
    if (content.size() >= 2 && content.front() == u' ' && content.back() == u' ' && !content.trimmed().isEmpty())
        content = content.mid(1, content.size() - 2);
    QString html = QStringLiteral("<code>");
    appendEscaped(html, content);
    html += QLatin1String("</code>");
    return MarkdownSpan{html, *end};
}

QString renderInline(QStringView s);

/// The closing run of `length` delimiters `mark` for an opening that ends
/// just before `from`; code spans and escaped characters are passed over.
std::optional<qsizetype> closingDelimiterRun(QStringView s, qsizetype from, QChar mark, qsizetype length)
{
    for (qsizetype p = from; p < s.size();) {
        if (s[p] == u'\\') {
            p += 2;
            continue;
        }
        if (s[p] == u'`') {
            p = codeSpanEnd(s, p).value_or(p + delimiterRunLength(s, p));
            continue;
        }
        if (s[p] != mark) {
            ++p;
            continue;
        }
        const qsizetype run = delimiterRunLength(s, p);
        const bool afterText = p > from && !s[p - 1].isSpace();
        const bool endsWord = mark != u'_' || p + run >= s.size() || !isWordCharacter(s[p + run]);
        if (run == length && afterText && endsWord)
            return p;
        p += run;
    }
    return std::nullopt;
}

std::optional<MarkdownSpan> emphasisSpan(QStringView s, qsizetype at)
{
    const QChar mark = s[at];
    const qsizetype length = delimiterRunLength(s, at);
    const qsizetype contentStart = at + length;
    if (length > 3 || contentStart >= s.size() || s[contentStart].isSpace())
        return std::nullopt;
    if (mark == u'_' && at > 0 && isWordCharacter(s[at - 1]))
        return std::nullopt;
    const auto close = closingDelimiterRun(s, contentStart, mark, length);
    if (!close)
        return std::nullopt;
    static const QString opening[] = {QStringLiteral("<i>"), QStringLiteral("<b>"), QStringLiteral("<b><i>")};
    static const QString closing[] = {QStringLiteral("</i>"), QStringLiteral("</b>"), QStringLiteral("</i></b>")};
    return MarkdownSpan{opening[length - 1] + renderInline(s.mid(contentStart, *close - contentStart)) + closing[length - 1],
                *close + length};
}

bool isLinkTarget(QStringView target)
{
    for (const char* scheme : {"https://", "http://", "mailto:"})
        if (target.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return target.size() > qsizetype(qstrlen(scheme));
    return false;
}

std::optional<MarkdownSpan> linkSpan(QStringView s, qsizetype at)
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
    html += QLatin1String("\">") + renderInline(s.mid(at + 1, labelEnd - at - 1)) + QLatin1String("</a>");
    return MarkdownSpan{html, targetEnd + 1};
}

std::optional<MarkdownSpan> markdownSpanAt(QStringView s, qsizetype at)
{
    switch (s[at].unicode()) {
    case '`': return codeSpanAt(s, at);
    case '*':
    case '_': return emphasisSpan(s, at);
    case '[': return linkSpan(s, at);
    default: return std::nullopt;
    }
}

QString renderInline(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype at = 0; at < s.size();) {
        if (s[at] == u'\\' && at + 1 < s.size() && isAsciiPunctuation(s[at + 1])) {
            appendEscaped(out, s[at + 1]);
            at += 2;
        } else if (const auto span = markdownSpanAt(s, at)) {
            out += span->html;
            at = span->end;
        } else {
            // A delimiter run that opens nothing stays as written, whole.
            const qsizetype run = (s[at] == u'*' || s[at] == u'_' || s[at] == u'`') ? delimiterRunLength(s, at) : 1;
            appendEscaped(out, s.mid(at, run));
            at += run;
        }
    }
    return out;
}

} // namespace

QString html(const QString& text)
{
    return QStringLiteral("<span style=\"white-space: pre-wrap\">") + renderInline(text) + QStringLiteral("</span>");
}

} // namespace zoetra::inlineMarkdown
