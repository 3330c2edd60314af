// Fuzz entry for the application's own pass of the SVG logo cleaner
// (`SvgSanitizer`). Whatever the bytes, cleaning ends without a memory fault,
// and whatever it keeps is well-formed XML that holds only allow-listed SVG
// elements with allow-listed attributes and safe values, and that comes back
// byte for byte when cleaned again. Seeds: tests/fuzz/corpus/svg/.
#include "app/website/SvgAllowList.hpp"
#include "app/website/SvgSanitizer.hpp"
#include "app/website/SvgUseExpansion.hpp"
#include "fuzz/FuzzTarget.hpp"

#include <QXmlStreamReader>

namespace zoetra::fuzz {
namespace {

bool keepsItsAttribute(const QXmlStreamAttribute& attribute)
{
    const QStringView name = attribute.name();
    const QStringView value = attribute.value();
    if (!attribute.namespaceUri().isEmpty())
        return false;
    if (name == u"href")
        return SvgAllowList::isLocalReference(value);
    if (name == u"style")
        return !value.isEmpty() && SvgAllowList::reducedStyle(value) == value;
    return SvgAllowList::isAttribute(name) && SvgAllowList::isSafeValue(value);
}

bool holdsOnlyTheAllowList(const QByteArray& cleaned)
{
    QXmlStreamReader reader(cleaned);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.namespaceUri() != SvgAllowList::svgNamespace || !SvgAllowList::isElement(reader.name()))
                return false;
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                if (!keepsItsAttribute(attribute))
                    return false;
            }
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::Comment:
            return false;
        default:
            break;
        }
    }
    return !reader.hasError();
}

void sanitizeSvg(std::string_view input)
{
    const std::optional<QByteArray> cleaned =
        SvgSanitizer::sanitize(QByteArray(input.data(), static_cast<qsizetype>(input.size())));
    if (!cleaned)
        return;
    check(holdsOnlyTheAllowList(*cleaned), "only well-formed, allow-listed SVG is kept:\n" + cleaned->toStdString());
    check(SvgSanitizer::sanitize(*cleaned) == cleaned, "cleaning a cleaned logo changes nothing:\n" + cleaned->toStdString());
    const SvgUseExpansion expansion = SvgUseExpansion::of(*cleaned);
    check(expansion.circular || (expansion.elements >= 1 && expansion.elements <= SvgUseExpansion::mostElements + 1),
          "a cleaned logo expands to at least its root and its count stops past the bound:\n" + cleaned->toStdString());
}

const Registration svg{{"svg", "svg", sanitizeSvg}};

} // namespace
} // namespace zoetra::fuzz
