/*
 * Decides which SVG names and values may stay, by looking names up in fixed sets and scanning
 * values character by character. Element and attribute names are matched as given, case included,
 * while isSafeValue() and reducedStyle() lower function and property names before their lookup.
 * The scanner hands the inside of a url( to endOfLocalUrl(), which relies on isLocalReference().
 * Besides the constant sets, built on first use, the functions keep no state between calls.
 */
#include "app/website/SvgAllowList.hpp"

#include <QSet>

#include <algorithm>

namespace zoetra::SvgAllowList {
namespace {

const QSet<QStringView>& elements()
{
    // The views point at string literals, which live as long as the program. C++ makes the
    // initialisation of a local static thread-safe, so a first call from a worker thread is fine.
    static const QSet<QStringView> names{
        u"svg", u"g", u"defs", u"symbol", u"use", u"title", u"desc",
        u"path", u"rect", u"circle", u"ellipse", u"line", u"polyline", u"polygon",
        u"text", u"tspan", u"textPath",
        u"linearGradient", u"radialGradient", u"stop", u"clipPath", u"mask", u"pattern", u"marker",
        u"filter", u"feBlend", u"feColorMatrix", u"feComponentTransfer", u"feFuncR", u"feFuncG", u"feFuncB",
        u"feFuncA", u"feComposite", u"feDropShadow", u"feFlood", u"feGaussianBlur", u"feMerge", u"feMergeNode",
        u"feMorphology", u"feOffset",
    };
    return names;
}

const QSet<QStringView>& presentationProperties()
{
    // These names serve both as attributes and as style properties, so an addition here opens both
    // ways in. They must be lower case, since reducedStyle() lowers a property before looking it
    // up.
    static const QSet<QStringView> names{
        u"fill", u"fill-opacity", u"fill-rule", u"stroke", u"stroke-width", u"stroke-opacity",
        u"stroke-linecap", u"stroke-linejoin", u"stroke-miterlimit", u"stroke-dasharray", u"stroke-dashoffset",
        u"opacity", u"clip-path", u"clip-rule", u"mask", u"filter", u"stop-color", u"stop-opacity",
        u"flood-color", u"flood-opacity", u"color", u"display", u"visibility", u"overflow",
        u"font-family", u"font-size", u"font-weight", u"font-style", u"font-variant", u"font-stretch",
        u"text-anchor", u"dominant-baseline", u"alignment-baseline", u"baseline-shift", u"letter-spacing",
        u"word-spacing", u"text-decoration", u"writing-mode", u"direction", u"paint-order", u"vector-effect",
        u"shape-rendering", u"text-rendering", u"color-interpolation", u"color-interpolation-filters",
        u"marker-start", u"marker-mid", u"marker-end", u"transform", u"transform-origin", u"transform-box",
        u"mix-blend-mode", u"isolation",
    };
    return names;
}

/// Geometry, coordinate systems, gradient stops, text layout and filter inputs.
const QSet<QStringView>& geometryAttributes()
{
    static const QSet<QStringView> names{
        u"id", u"viewBox", u"preserveAspectRatio", u"width", u"height", u"x", u"y", u"x1", u"y1", u"x2", u"y2",
        u"cx", u"cy", u"r", u"rx", u"ry", u"fx", u"fy", u"fr", u"d", u"points", u"pathLength",
        u"gradientUnits", u"gradientTransform", u"spreadMethod", u"offset",
        u"clipPathUnits", u"maskUnits", u"maskContentUnits", u"patternUnits", u"patternContentUnits",
        u"patternTransform", u"markerWidth", u"markerHeight", u"markerUnits", u"refX", u"refY", u"orient",
        u"dx", u"dy", u"rotate", u"textLength", u"lengthAdjust", u"startOffset", u"method", u"spacing", u"side",
        u"filterUnits", u"primitiveUnits", u"in", u"in2", u"result", u"stdDeviation", u"edgeMode", u"operator",
        u"k1", u"k2", u"k3", u"k4", u"values", u"type", u"mode", u"radius", u"tableValues", u"slope",
        u"intercept", u"amplitude", u"exponent",
    };
    return names;
}

/// The functions a painting value may call besides `url(#id)`: colours and transforms.
const QSet<QStringView>& paintingFunctions()
{
    // Lower case is required here, because isSafeValue() lowers the function name first:
    // "translateX" is found as "translatex".
    static const QSet<QStringView> names{
        u"rgb", u"rgba", u"hsl", u"hsla", u"matrix", u"translate", u"translatex", u"translatey", u"scale",
        u"scalex", u"scaley", u"rotate", u"skewx", u"skewy",
    };
    return names;
}

bool isIdCharacter(QChar character)
{
    return character.isLetterOrNumber() || character == u'_' || character == u'-' || character == u'.' ||
           character == u':';
}

bool isNameCharacter(QChar character)
{
    return character.isLetterOrNumber() || character == u'-' || character == u'_';
}

bool isForbiddenCharacter(QChar character)
{
    static constexpr QStringView forbidden = u"\\@{};<>";
    return forbidden.contains(character);
}

/// Where the text after `url(` ends (just past its ")") when it names a local
/// reference, quoted or not; -1 otherwise.
qsizetype endOfLocalUrl(QStringView value, qsizetype from)
{
    // The first ")" ends the reference even inside quotes; what is cut off there then fails the id
    // test, as a quote is no id character.
    const qsizetype close = value.indexOf(u')', from);
    if (close < 0)
        return -1;
    QStringView inside = value.sliced(from, close - from).trimmed();
    // The size test stops a lone quote from counting as both the opening and the closing one.
    if (inside.size() >= 2 && (inside.front() == u'"' || inside.front() == u'\'') && inside.back() == inside.front())
        inside = inside.sliced(1, inside.size() - 2);
    return isLocalReference(inside) ? close + 1 : -1;
}

} // namespace

bool isElement(QStringView localName)
{
    return elements().contains(localName);
}

bool isAttribute(QStringView name)
{
    return geometryAttributes().contains(name) || presentationProperties().contains(name);
}

bool isPresentationProperty(QStringView name)
{
    return presentationProperties().contains(name);
}

bool isLocalReference(QStringView value)
{
    value = value.trimmed();
    // A bare "#" is refused by the size test, as it names nothing.
    return value.size() >= 2 && value.front() == u'#' && std::all_of(value.begin() + 1, value.end(), isIdCharacter);
}

bool isSafeValue(QStringView value)
{
    // In "red url(#a)" the space at 3 moves the start to 4, so the "(" at 7 yields the name "url".
    // The reference ends at 11, just past its ")", and scanning resumes there.
    qsizetype nameStart = 0; // where the run of name characters before `at` began
    qsizetype at = 0;
    while (at < value.size()) {
        const QChar character = value[at];
        if (isForbiddenCharacter(character) || (character == u'/' && value.sliced(at).startsWith(u"/*")))
            return false;
        if (character == u'(') {
            // A "(" with no name right before it gives an empty name, which is in no set, so "rgb
            // (" is refused as well.
            const QString function = value.sliced(nameStart, at - nameStart).toString().toLower();
            if (function == u"url") {
                at = endOfLocalUrl(value, at + 1);
                if (at < 0)
                    return false;
                nameStart = at;
                continue;
            }
            if (!paintingFunctions().contains(function))
                return false;
        }
        // An allowed function's arguments are scanned like the rest, so a function nested inside
        // it must be on the list too.
        ++at;
        if (!isNameCharacter(character))
            nameStart = at;
    }
    return true;
}

// Drops single declarations instead of refusing the whole style: "FILL: red; position: absolute;
// stroke: url(#a)" becomes "fill:red;stroke:url(#a)".
QString reducedStyle(QStringView style)
{
    QString reduced;
    for (const QStringView declaration : style.tokenize(u';')) {
        // Only the first colon separates name and value; later ones stay in the value.
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString property = declaration.first(colon).trimmed().toString().toLower();
        const QStringView value = declaration.sliced(colon + 1).trimmed();
        if (!isPresentationProperty(property) || value.isEmpty() || !isSafeValue(value))
            continue;
        // The separator goes in front of each kept declaration but the first, so dropped ones
        // leave no stray semicolons.
        if (!reduced.isEmpty())
            reduced += u';';
        reduced += property;
        reduced += u':';
        reduced += value;
    }
    return reduced;
}

} // namespace zoetra::SvgAllowList
