#include "app/website/SvgSanitizer.hpp"

#include "app/website/SvgAllowList.hpp"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zoetra {
namespace {

bool isKeptSvgElement(const QXmlStreamReader& reader)
{
    return reader.namespaceUri() == SvgAllowList::svgNamespace && SvgAllowList::isElement(reader.name());
}

bool isXlinkHref(const QXmlStreamAttribute& attribute)
{
    return attribute.namespaceUri() == SvgAllowList::xlinkNamespace && attribute.name() == u"href";
}

/// Writes the attributes `SvgAllowList` keeps. The reference is written as
/// `href`, taken from `href` when there is one (it wins over `xlink:href` in
/// SVG 2) and else from `xlink:href`, and only when it is local.
void writeKeptAttributes(QXmlStreamWriter& writer, const QXmlStreamAttributes& attributes)
{
    std::optional<QStringView> reference;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringView name = attribute.name();
        if (isXlinkHref(attribute) && !reference) {
            reference = attribute.value();
        } else if (!attribute.namespaceUri().isEmpty()) {
            continue; // no other namespaced attribute has a use here
        } else if (name == u"href") {
            reference = attribute.value();
        } else if (name == u"style") {
            const QString style = SvgAllowList::reducedStyle(attribute.value());
            if (!style.isEmpty())
                writer.writeAttribute(QStringLiteral("style"), style);
        } else if (SvgAllowList::isAttribute(name) && SvgAllowList::isSafeValue(attribute.value())) {
            writer.writeAttribute(name.toString(), attribute.value().toString());
        }
    }
    if (reference && SvgAllowList::isLocalReference(*reference))
        writer.writeAttribute(QStringLiteral("href"), reference->trimmed().toString());
}

} // namespace

std::optional<QByteArray> SvgSanitizer::sanitize(const QByteArray& svg)
{
    QXmlStreamReader reader(svg);
    QByteArray cleaned;
    QXmlStreamWriter writer(&cleaned);
    bool sawRoot = false;
    int open = 0;    // elements written and not yet closed
    int skipped = 0; // > 0 inside a left-out element: its depth there
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (skipped > 0) {
                ++skipped;
            } else if (!sawRoot && !(isKeptSvgElement(reader) && reader.name() == u"svg")) {
                return std::nullopt;
            } else if (isKeptSvgElement(reader)) {
                writer.writeStartElement(reader.name().toString());
                if (!sawRoot)
                    writer.writeAttribute(QStringLiteral("xmlns"), QString::fromUtf16(SvgAllowList::svgNamespace));
                sawRoot = true;
                writeKeptAttributes(writer, reader.attributes());
                ++open;
            } else {
                skipped = 1;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (skipped > 0) {
                --skipped;
            } else {
                writer.writeEndElement();
                --open;
            }
            break;
        case QXmlStreamReader::Characters:
            if (skipped == 0 && open > 0)
                writer.writeCharacters(reader.text().toString());
            break;
        default:
            // Document types, entity references, processing instructions and comments are left out.
            break;
        }
    }
    if (reader.hasError() || !sawRoot)
        return std::nullopt;
    return cleaned;
}

} // namespace zoetra
