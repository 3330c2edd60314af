#pragma once

#include <QString>

// Characters an agent's text could use to hide or disguise part of itself in
// the chat: controls (a terminal's escapes, a bell, a carriage return), format
// characters (bidi embeddings, overrides, isolates and marks, zero-width
// characters, tags), line and paragraph separators, every space but the plain
// one, and the Hangul fillers that look like nothing. Each shows as a visible
// marker naming its code point ("⟨U+202E⟩"), so that a right-to-left override
// cannot reverse the text after it.
namespace zoetra::hiddenCharacters {

/// Whether a line feed stays a line break or is marked as the others.
enum class LineFeeds { keep, mark };

/// Whether `codePoint` draws nothing of its own or changes how others are
/// drawn. The tab and the plain space are not hidden.
inline bool isHidden(char32_t codePoint)
{
    if (codePoint == U'\t' || codePoint == U' ')
        return false;
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Separator_Space:
        return true;
    default:
        // Hangul fillers look like nothing at all.
        return codePoint == 0x115F || codePoint == 0x1160 || codePoint == 0x3164 || codePoint == 0xFFA0;
    }
}

/// The marker that stands for `codePoint`: "⟨U+202E⟩".
inline QString marker(char32_t codePoint)
{
    const QString hex = QString::number(static_cast<uint>(codePoint), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("\u27E8U+") + hex + QStringLiteral("\u27E9");
}

/// `text` with each hidden character replaced by its marker.
inline QString marked(const QString& text, LineFeeds lineFeeds = LineFeeds::keep)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start + 1;
        char32_t codePoint = text[start].unicode();
        if (text[start].isHighSurrogate() && end < text.size() && text[end].isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(text[start], text[end++]);
        if (isHidden(codePoint) && !(codePoint == U'\n' && lineFeeds == LineFeeds::keep))
            result += marker(codePoint);
        else
            result += QStringView(text).mid(start, end - start);
        start = end;
    }
    return result;
}

} // namespace zoetra::hiddenCharacters
