#pragma once

#include <QByteArray>

#include <optional>

namespace zoetra {

/// Makes an SVG that came from a website safe to keep in a project and to
/// show in a web page, whether as an image or inlined into the page's HTML:
/// one streaming pass that keeps only what `SvgAllowList` names. Elements of
/// other names or namespaces go whole, with everything inside them; attributes
/// go unless named and safe; `style` attributes keep only their presentation
/// declarations; `href` (or `xlink:href`, written as `href`) stays only as a
/// "#id" reference. Document types, entities, processing instructions and
/// comments are left out. The output declares only the SVG namespace.
/// Safe on its own; the importer runs DOMPurify before it (`SvgLogoCleaner`).
/// Time and memory grow linearly with the input.
class SvgSanitizer {
public:
    /// The cleaned markup, or none when the text is not well-formed XML whose
    /// root is an `svg` element of the SVG namespace.
    static std::optional<QByteArray> sanitize(const QByteArray& svg);
};

} // namespace zoetra
