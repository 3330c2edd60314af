#pragma once

#include <QString>
#include <QStringView>

/// What a cleaned SVG logo may hold: the SVG elements and attributes a drawn
/// logo needs (shapes, paths, groups, gradients, clips, masks, simple filters,
/// text, `defs` and `use`), the presentation properties a `style` attribute may
/// keep, and the rule every kept value follows. Anything not named here is
/// left out, so a feature nobody listed can never slip through.
namespace zoetra::SvgAllowList {

inline constexpr const char16_t* svgNamespace = u"http://www.w3.org/2000/svg";
inline constexpr const char16_t* xlinkNamespace = u"http://www.w3.org/1999/xlink";

/// Whether an element of the SVG namespace with this local name is kept.
bool isElement(QStringView localName);

/// Whether an attribute without namespace is kept (values still checked);
/// `href` and `style` have rules of their own.
bool isAttribute(QStringView name);

/// Whether a CSS property may stay in a `style` attribute: the presentation
/// properties, nothing that loads, lays out a page or binds behaviour.
bool isPresentationProperty(QStringView name);

/// Whether a value can only paint: no backslash escape, no at-rule, no comment,
/// no braces, semicolons or angle brackets, and no function but colours,
/// transforms and `url(#id)` (so no outside `url()`, `image-set()`, `image()`,
/// `src()`, `var()`, `attr()` or `expression()`).
bool isSafeValue(QStringView value);

/// Whether the value names an element of the same file: "#" and an id of
/// letters, digits, "_", "-", "." or ":".
bool isLocalReference(QStringView value);

/// The declarations of a `style` attribute that set a presentation property to
/// a safe value, rejoined as "property:value;…" with lower-case names; empty
/// when none is left.
QString reducedStyle(QStringView style);

} // namespace zoetra::SvgAllowList
