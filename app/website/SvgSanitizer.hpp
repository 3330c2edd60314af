#pragma once

#include <QByteArray>

#include <optional>

namespace zoetra {

/// Makes an SVG that came from a website safe to keep in a project and to show
/// in the application's web views: scripts, `foreignObject` elements,
/// event-handler attributes, processing instructions and the document type are
/// dropped, and so is every reference that leaves the file (an href or src that
/// is not a "#" fragment or an embedded data:image, a url() that is not a
/// fragment, a style sheet that imports or points outside) or names javascript:.
class SvgSanitizer {
public:
    /// The cleaned markup, or none when the text is not well-formed XML with an
    /// `svg` root element.
    static std::optional<QByteArray> sanitize(const QByteArray& svg);
};

} // namespace zoetra
