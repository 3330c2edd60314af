#include "app/website/SvgSanitizer.hpp"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zoetra {
namespace {

bool isDroppedElement(QStringView name)
{
    return name.compare(u"script", Qt::CaseInsensitive) == 0 || name.compare(u"foreignObject", Qt::CaseInsensitive) == 0;
}

bool namesJavascript(QStringView value)
{
    QString compact = value.toString();
    compact.remove(QRegularExpression(QStringLiteral("[\\s\\x00-\\x1f]")));
    return compact.contains(u"javascript:", Qt::CaseInsensitive);
}

/// True when every url(...) in the text points at a fragment of this file.
bool onlyLocalUrls(QStringView value)
{
    static const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?\\s*([^'\"\\s)]*)"), QRegularExpression::CaseInsensitiveOption);
    auto matches = url.globalMatch(value);
    while (matches.hasNext()) {
        if (!matches.next().captured(1).startsWith(u'#'))
            return false;
    }
    return true;
}

bool isLocalReference(QStringView value)
{
    const QString trimmed = value.trimmed().toString();
    return trimmed.startsWith(u'#') || trimmed.startsWith(u"data:image/", Qt::CaseInsensitive);
}

bool keepsAttribute(const QXmlStreamAttribute& attribute)
{
    const QStringView name = attribute.name();
    const QStringView value = attribute.value();
    if (name.startsWith(u"on", Qt::CaseInsensitive) || namesJavascript(value) || !onlyLocalUrls(value))
        return false;
    const bool reference = name.compare(u"href", Qt::CaseInsensitive) == 0 || name.compare(u"src", Qt::CaseInsensitive) == 0;
    return !reference || isLocalReference(value);
}

bool keepsStyleSheet(QStringView text)
{
    return !text.contains(u"@import", Qt::CaseInsensitive) && !namesJavascript(text) && onlyLocalUrls(text);
}

void writeStartElement(QXmlStreamWriter& writer, const QXmlStreamReader& reader)
{
    writer.writeStartElement(reader.qualifiedName().toString());
    for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
        const QString name = declaration.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                            : QStringLiteral("xmlns:") + declaration.prefix().toString();
        writer.writeAttribute(name, declaration.namespaceUri().toString());
    }
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        if (keepsAttribute(attribute))
            writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    }
}

} // namespace

std::optional<QByteArray> SvgSanitizer::sanitize(const QByteArray& svg)
{
    QXmlStreamReader reader(svg);
    QByteArray cleaned;
    QXmlStreamWriter writer(&cleaned);
    int droppedDepth = 0; // > 0 inside a dropped element
    int depth = 0;
    bool inStyle = false;
    QString styleText;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (depth++ == 0) {
                if (reader.name() != u"svg")
                    return std::nullopt;
                sawRoot = true;
            }
            if (droppedDepth > 0 || isDroppedElement(reader.name())) {
                ++droppedDepth;
            } else if (reader.name().compare(u"style", Qt::CaseInsensitive) == 0) {
                inStyle = true;
                styleText.clear();
                ++droppedDepth; // written whole at its end, when it is safe
            } else {
                writeStartElement(writer, reader);
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (inStyle && droppedDepth == 1) {
                inStyle = false;
                droppedDepth = 0;
                if (keepsStyleSheet(styleText)) {
                    writer.writeStartElement(reader.qualifiedName().toString());
                    writer.writeCharacters(styleText);
                    writer.writeEndElement();
                }
            } else if (droppedDepth > 0) {
                --droppedDepth;
            } else {
                writer.writeEndElement();
            }
            break;
        case QXmlStreamReader::Characters:
            if (inStyle)
                styleText += reader.text();
            else if (droppedDepth == 0 && depth > 0)
                writer.writeCharacters(reader.text().toString());
            break;
        default:
            // Document type, entity references, processing instructions and comments are left out.
            break;
        }
    }
    if (reader.hasError() || !sawRoot)
        return std::nullopt;
    return cleaned;
}

} // namespace zoetra
