// Fuzz entry for the application's own pass of the SVG logo cleaner
// (`SvgSanitizer`). Whatever the bytes, cleaning ends without a memory fault,
// and whatever it keeps is well-formed XML that holds only allow-listed SVG
// elements with allow-listed attributes and safe values, and that comes back
// byte for byte when cleaned again. A broken promise aborts with the cleaned
// text on stderr. Seeds: tests/fuzz/corpus/svg/.
#include "app/website/SvgAllowList.hpp"
#include "app/website/SvgSanitizer.hpp"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zoetra {
namespace {

[[noreturn]] void svgPromiseBroken(const char* promise, const QByteArray& cleaned)
{
    std::fprintf(stderr, "SvgSanitizer broke a promise: %s\n%s\n", promise, cleaned.constData());
    std::abort();
}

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

} // namespace

void fuzzSvgSanitizer(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QByteArray> cleaned = SvgSanitizer::sanitize(input);
    if (!cleaned)
        return;
    if (!holdsOnlyTheAllowList(*cleaned))
        svgPromiseBroken("only well-formed, allow-listed SVG is kept", *cleaned);
    if (SvgSanitizer::sanitize(*cleaned) != cleaned)
        svgPromiseBroken("cleaning a cleaned logo changes nothing", *cleaned);
}

} // namespace zoetra
