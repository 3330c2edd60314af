#include "app/views/chat/ApprovalSummary.hpp"

#include "app/views/kit/HiddenCharacters.hpp"

#include <algorithm>

namespace zoetra::approvalSummary {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool isBlankLine(const QString& line)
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
void addLine(QList<Piece>& pieces, const QString& line)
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

} // namespace

QList<Piece> pieces(const QString& summary)
{
    QList<Piece> result;
    const QStringList lines = summary.split(u'\n');
    for (qsizetype i = 0; i < lines.size();) {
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
        addLine(result, lines[i]);
        ++i;
    }
    return result;
}

QString scrollNote(int lines)
{
    return QStringLiteral("Scroll to read all %1 lines.").arg(lines);
}

} // namespace zoetra::approvalSummary
