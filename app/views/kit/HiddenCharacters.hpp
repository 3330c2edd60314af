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
/// Which hidden characters are marked: all of them (names, commands, steps),
/// or in prose only those that can disguise it (controls, bidi formatting,
/// line and paragraph separators), so that the joiners of emoji and the
/// no-break spaces of a reply show as written.
enum class Marking { allHidden, prose };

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

/// Whether `codePoint` can disguise prose: a control, a bidi embedding,
/// override, isolate or mark, or a line or paragraph separator.
inline bool disguisesProse(char32_t codePoint)
{
    if (codePoint == U'\t')
        return false;
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F
            || (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
    }
}

/// The marker that stands for `codePoint`: "⟨U+202E⟩".
inline QString marker(char32_t codePoint)
{
    const QString hex = QString::number(static_cast<uint>(codePoint), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("\u27E8U+") + hex + QStringLiteral("\u27E9");
}

/// `text` with each hidden character replaced by its marker.
inline QString marked(const QString& text, LineFeeds lineFeeds = LineFeeds::keep,
                      Marking marking = Marking::allHidden)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start + 1;
        char32_t codePoint = text[start].unicode();
        if (text[start].isHighSurrogate() && end < text.size() && text[end].isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(text[start], text[end++]);
        const bool hidden = marking == Marking::prose ? disguisesProse(codePoint) : isHidden(codePoint);
        if (hidden && !(codePoint == U'\n' && lineFeeds == LineFeeds::keep))
            result += marker(codePoint);
        else
            result += QStringView(text).mid(start, end - start);
        start = end;
    }
    return result;
}

} // namespace zoetra::hiddenCharacters
