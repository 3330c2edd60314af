#include "app/views/chat/ApprovalSummary.hpp"

#include "app/views/kit/HiddenCharacters.hpp"

#include <algorithm>

namespace zoetra::approvalSummary {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' || c == u'\u2028' ||
           c == u'\u2029';
}

bool isBlankLine(QStringView line)
{
    return std::all_of(line.begin(), line.end(), isBlank);
}

/// Adds `text` to the pieces, joining it to a plain piece before it.
void addPlain(QList<Piece>& pieces, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && !pieces.back().marker)
        pieces.back().text += text;
    else
        pieces.append({text, false});
}

/// One line's pieces: hidden characters and long blank runs become markers.
void addLine(QList<Piece>& pieces, QStringView line)
{
    QString plain;
    const auto flush = [&] { addPlain(pieces, std::exchange(plain, {})); };
    for (qsizetype start = 0; start < line.size();) {
        qsizetype end = start + 1;
        if (isBlank(line[start])) {
            while (end < line.size() && isBlank(line[end]))
                ++end;
            if (end - start >= blankRun) {
                flush();
                pieces.append({QStringLiteral("\u27E8%1 blanks\u27E9").arg(end - start), true});
            } else {
                plain += line.mid(start, end - start);
            }
            start = end;
            continue;
        }
        char32_t codePoint = line[start].unicode();
        if (line[start].isHighSurrogate() && end < line.size() && line[end].isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(line[start], line[end++]);
        if (hiddenCharacters::isHidden(codePoint)) {
            flush();
            pieces.append({hiddenCharacters::marker(codePoint), true});
        } else {
            plain += line.mid(start, end - start);
        }
        start = end;
    }
    flush();
}

/// The line's first `shownLineLength` characters (a character pair is not
/// split), then a marker for the rest.
void addLongLine(QList<Piece>& pieces, QStringView line)
{
    if (line.size() <= shownLineLength) {
        addLine(pieces, line);
        return;
    }
    qsizetype cut = shownLineLength;
    if (line[cut - 1].isHighSurrogate())
        --cut;
    addLine(pieces, line.left(cut));
    pieces.append({QStringLiteral("\u27E8%1 more characters\u27E9").arg(line.size() - cut), true});
}

} // namespace

QList<Piece> pieces(const QString& summary)
{
    QList<Piece> result;
    const QList<QStringView> lines = QStringView(summary).split(u'\n');
    const qsizetype shown = std::min<qsizetype>(lines.size(), shownLines);
    qsizetype i = 0;
    while (i < shown) {
        if (i > 0)
            addPlain(result, QStringLiteral("\n"));
        qsizetype end = i;
        while (end < lines.size() && isBlankLine(lines[end]))
            ++end;
        if (end - i >= blankLineRun) {
            result.append({QStringLiteral("\u27E8%1 blank lines\u27E9").arg(end - i), true});
            i = end;
            continue;
        }
        addLongLine(result, lines[i]);
        ++i;
    }
    if (i < lines.size()) {
        addPlain(result, QStringLiteral("\n"));
        result.append({QStringLiteral("\u27E8%1 more lines\u27E9").arg(lines.size() - i), true});
    }
    return result;
}

bool isShownInPart(const QString& summary)
{
    const QList<QStringView> lines = QStringView(summary).split(u'\n');
    return lines.size() > shownLines || std::any_of(lines.begin(), lines.begin() + std::min<qsizetype>(lines.size(), shownLines),
                                                    [](QStringView line) { return line.size() > shownLineLength; });
}

QString shownName(const QString& name)
{
    qsizetype cut = 0;
    while (cut < name.size() && cut < shownNameLength && !isLineBreak(name[cut]))
        ++cut;
    if (cut == name.size())
        return name;
    if (cut > 0 && name[cut - 1].isHighSurrogate())
        --cut;
    return name.left(cut) + QStringLiteral("\u2026");
}

QString partNote(qsizetype characters)
{
    return QStringLiteral("Shows part of the %1 characters. <a href=\"copy\">Copy All</a>").arg(characters);
}

QString scrollNote(int lines)
{
    return QStringLiteral("Scroll to read all %1 lines.").arg(lines);
}

} // namespace zoetra::approvalSummary
