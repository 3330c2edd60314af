// Cleans an SVG logo with DOMPurify, whose source runs just before this text
// in the same isolated world of the website's page (the page's own scripts
// cannot reach it). Only DOMPurify's SVG and SVG-filter profiles are allowed,
// and the markup is parsed as HTML, the way a page that inlined it would read
// it. The svg element that is left is written back as XML for the
// application's own allow-list; null when none is left.
// Argument: svg (text).

// DOMPurify leaves out `use` because it may load another file. Logos reuse
// their own shapes with it, so it is kept here, and every reference (of `use`
// and of any other element) must then point inside the file.
DOMPurify.addHook('uponSanitizeAttribute', (node, data) => {
  if ((data.attrName === 'href' || data.attrName === 'xlink:href') && !/^\s*#/.test(data.attrValue)) data.keepAttr = false;
});
const purified = DOMPurify.sanitize(svg, {
  USE_PROFILES: { svg: true, svgFilters: true },
  ADD_TAGS: ['use'],
  RETURN_DOM: true,
});
const root = purified && purified.firstElementChild;
if (!root || root.namespaceURI !== 'http://www.w3.org/2000/svg' || root.localName !== 'svg') return null;
return new XMLSerializer().serializeToString(root);
