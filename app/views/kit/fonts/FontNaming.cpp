#include "app/views/kit/fonts/FontNaming.hpp"

#include <QFileInfo>
#include <QRegularExpression>

namespace zoetra::fontNaming {
namespace {

/// The file name without its last extension.
QString fontFileStem(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

/// "_" to blanks, and a blank between a lower-case and an upper-case ASCII letter.
QString readableFontWords(QString words)
{
    static const QRegularExpression caseBoundary(QStringLiteral("([a-z])([A-Z])"));
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    return words.replace(caseBoundary, QStringLiteral("\\1 \\2"));
}

} // namespace

bool isFontPath(const QString& value)
{
    const QString extension = QFileInfo(value).suffix().toLower();
    return extension == u"ttf" || extension == u"otf" || extension == u"woff" || extension == u"woff2";
}

bool isRegularStyle(const QString& style)
{
    const QString lower = style.toLower();
    return lower == u"regular" || lower == u"book" || lower == u"roman" || lower == u"normal";
}

FontFace faceFromFileName(const QString& fileName)
{
    const QString stem = fontFileStem(fileName);
    const QStringList parts = stem.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    const bool hyphenated = stem.contains(QLatin1Char('-')) && !parts.isEmpty();
    return {readableFontWords(parts.isEmpty() ? stem : parts.first()),
            hyphenated ? parts.last() : QStringLiteral("Regular")};
}

QString readableFileName(const QString& value) { return readableFontWords(fontFileStem(value)); }

QString withoutFoundry(const QString& family)
{
    const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
    if (open <= 0 || !family.endsWith(QLatin1Char(']')))
        return family;
    return family.left(open);
}

} // namespace zoetra::fontNaming
