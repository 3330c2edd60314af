#pragma once

#include <QByteArray>
#include <QPointer>
#include <QCoro/QCoroTask>

namespace zoetra {

class ChromiumPage;

/// Cleans a website's SVG logo in two passes. First DOMPurify (the npm
/// package, compiled into the program at build time) with its SVG profiles,
/// run in an isolated world of the website's own page, which the website
/// import already has open. Then `SvgSanitizer`'s stricter allow-list on a
/// worker thread. Either pass alone is safe; both together guard against a
/// fault in either. Last, the drawing must stay drawable once its `use`
/// copies are expanded (`SvgUseExpansion`).
class SvgLogoCleaner {
public:
    /// The cleaned logo. Throws `LogoRefusal` when the page is gone or cannot
    /// run the first pass, when either pass leaves no SVG, or when the drawing
    /// copies its shapes past the bounds.
    static QCoro::Task<QByteArray> clean(QPointer<ChromiumPage> page, QByteArray svg);
};

} // namespace zoetra
