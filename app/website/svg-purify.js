// Cleans an SVG logo with DOMPurify, whose source runs just before this text
// in the same isolated world of the website's page (the page's own scripts
// cannot reach it). Only DOMPurify's SVG and SVG-filter profiles are allowed,
// and the markup is parsed as HTML, the way a page that inlined it would read
// it. The svg element that is left is written back as XML for the
// application's own allow-list; null when none is left.
// Argument: svg (text).
const purified = DOMPurify.sanitize(svg, { USE_PROFILES: { svg: true, svgFilters: true }, RETURN_DOM: true });
const root = purified && purified.firstElementChild;
if (!root || root.namespaceURI !== 'http://www.w3.org/2000/svg' || root.localName !== 'svg') return null;
return new XMLSerializer().serializeToString(root);
