// Measures a loaded website as a visitor sees it: which colours cover how much
// of the page and in what role, the type of headlines, subheads, body copy and
// buttons, the logo, the page's name, description, headings and copy.
// Runs as the body of an async function in a world of its own (it shares the
// page's document, none of its scripts), changes nothing in the page and
// returns one JSON text.
const width = window.innerWidth;
const depth = window.innerHeight * 3;

const canvas = document.createElement('canvas');
canvas.width = 1;
canvas.height = 1;
const pixel = canvas.getContext('2d', { willReadFrequently: true });

// "#RRGGBB" of a CSS colour text, or null when it is empty, transparent or
// paints with an alpha below 160. A text the canvas refuses paints black.
function hexOf(text) {
  if (!text || text === 'transparent') return null;
  pixel.clearRect(0, 0, 1, 1);
  pixel.fillStyle = '#000';
  pixel.fillStyle = text;
  pixel.fillRect(0, 0, 1, 1);
  const [red, green, blue, alpha] = pixel.getImageData(0, 0, 1, 1).data;
  if (alpha < 160) return null;
  return '#' + [red, green, blue].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
}

const weights = new Map();
function weigh(text, kind, weight) {
  if (!(weight > 0)) return;
  const hex = hexOf(text);
  if (!hex) return;
  const key = kind + hex;
  const entry = weights.get(key);
  if (entry) entry.weight += weight;
  else weights.set(key, { hex, kind, weight });
}

function isVisible(element, style = getComputedStyle(element)) {
  const box = element.getBoundingClientRect();
  return box.width > 1 && box.height > 1 && style.visibility !== 'hidden' &&
    style.display !== 'none' && parseFloat(style.opacity) > 0.1;
}

function firstVisible(selector) {
  for (const element of document.querySelectorAll(selector)) {
    if (isVisible(element)) return element;
  }
  return null;
}

const clean = (text) => (text || '').trim().replace(/\s+/g, ' ');

function ownText(element) {
  let text = '';
  for (const node of element.childNodes) {
    if (node.nodeType === Node.TEXT_NODE) text += node.textContent.trim();
  }
  return text;
}

// Colours.
if (document.body) weigh(getComputedStyle(document.body).backgroundColor, 'bg', width * depth);
weigh(getComputedStyle(document.documentElement).backgroundColor, 'bg', width * depth * 0.6);
const actionSelector = 'a, button, [role=button], input[type=submit], [class*=btn], [class*=button]';
const colourFunction = /(rgba?|oklch|oklab|hsla?|color)\([^)]*\)/g;
const elements = document.body ? Array.from(document.body.querySelectorAll('*')).slice(0, 4000) : [];
for (const element of elements) {
  const box = element.getBoundingClientRect();
  if (box.top > depth) continue;
  const style = getComputedStyle(element);
  if (!isVisible(element, style)) continue;
  const area = Math.min(box.width, width) * Math.min(box.height, depth);
  weigh(style.backgroundColor, 'bg', area);
  for (const match of (style.backgroundImage || '').matchAll(colourFunction)) weigh(match[0], 'bg', area * 0.4);
  const text = ownText(element);
  if (text) weigh(style.color, 'text', text.length * parseFloat(style.fontSize));
  if (element.matches(actionSelector)) {
    weigh(style.backgroundColor, 'action', 40000);
    weigh(style.borderColor, 'action', 8000);
  }
  if (element.closest('svg')) weigh(style.fill, 'graphic', Math.min(area, 20000));
}
const colors = Array.from(weights.values()).sort((a, b) => b.weight - a.weight).slice(0, 80);

// Type.
function typeOf(element) {
  const style = getComputedStyle(element);
  const weight = parseFloat(style.fontWeight);
  const size = parseFloat(style.fontSize) || 0;
  const spacing = parseFloat(style.letterSpacing);
  return {
    family: style.fontFamily,
    weight: Number.isFinite(weight) ? weight : 400,
    size,
    tracking: Number.isFinite(spacing) && size > 0 ? spacing / size : 0,
    upper: style.textTransform === 'uppercase',
  };
}
const type = {};
for (const [role, selector] of [['display', 'h1'], ['heading', 'h2'], ['body', 'main p, p'],
  ['button', 'button, a[class*=btn i], a[class*=button i]']]) {
  const element = firstVisible(selector);
  if (element) type[role] = typeOf(element);
}

// Logo.
function absolute(address) {
  if (!address) return null;
  try {
    return new URL(address, location.href).href;
  } catch {
    return null;
  }
}
const logoRoot = document.querySelector([
  'header [class*=logo i]', 'nav [class*=logo i]', 'a[class*=logo i]', '[id*=logo i]',
  'header a[href="/"]', 'a[aria-label*=home i]', 'header a:first-of-type',
].join(', '));
// A picture inside an SVG (HTML in its foreignObject) is part of that drawing, never the logo itself.
const ownImage = (root) => Array.from(root.querySelectorAll('img')).find((image) => !image.closest('svg')) || null;
const rootImage = logoRoot && (logoRoot.localName === 'img' ? logoRoot : ownImage(logoRoot));
const rootSvg = logoRoot && (logoRoot.localName === 'svg' ? logoRoot : logoRoot.querySelector('svg'));
const logoImageElement = rootImage ||
  (rootSvg ? null : document.querySelector('header img[alt*=logo i], img[alt$=logo i], img[src*="/logo" i]'));
const logoImage = logoImageElement ? absolute(logoImageElement.currentSrc || logoImageElement.getAttribute('src')) : null;

function svgMarkup(svg) {
  const copy = svg.cloneNode(true);
  copy.setAttributeNS('http://www.w3.org/2000/xmlns/', 'xmlns', 'http://www.w3.org/2000/svg');
  if (!copy.hasAttribute('viewBox')) {
    try {
      const bounds = svg.getBBox();
      copy.setAttribute('viewBox', `${bounds.x} ${bounds.y} ${bounds.width} ${bounds.height}`);
    } catch {
      // Not measurable (not rendered): keep it without a view box.
    }
  }
  const box = svg.getBoundingClientRect();
  copy.setAttribute('width', String(Math.round(box.width)));
  copy.setAttribute('height', String(Math.round(box.height)));
  return new XMLSerializer().serializeToString(copy).split('currentColor').join(getComputedStyle(svg).color);
}
const logoSvg = rootSvg && !rootImage ? svgMarkup(rootSvg) : null;

// Text.
function visibleTexts(selector, minimumLength, count) {
  const texts = [];
  for (const element of document.querySelectorAll(selector)) {
    if (texts.length >= count) break;
    if (!isVisible(element)) continue;
    const text = clean(element.innerText);
    if (text.length > minimumLength && !texts.includes(text)) texts.push(text);
  }
  return texts;
}
function inkOf(selectors) {
  for (const selector of selectors) {
    const element = firstVisible(selector);
    if (element) return hexOf(getComputedStyle(element).color);
  }
  return null;
}

function metaValue(key) {
  const element = document.querySelector(`meta[property="${key}"]`) || document.querySelector(`meta[name="${key}"]`);
  const content = element && element.getAttribute('content');
  return content ? content : null;
}

const icons = Array.from(document.querySelectorAll('link[rel*=icon]'))
  .map((link) => ({ href: absolute(link.getAttribute('href')), size: parseInt(link.getAttribute('sizes'), 10) || 0 }))
  .sort((a, b) => b.size - a.size)
  .map((icon) => icon.href)
  .filter((href) => href !== null);

return JSON.stringify({
  title: document.title,
  siteName: metaValue('og:site_name'),
  ogTitle: metaValue('og:title'),
  description: metaValue('description') ?? metaValue('og:description'),
  logoImage,
  logoSvg,
  icons,
  headings: visibleTexts('h1, h2, h3', 2, 12),
  paragraphs: visibleTexts('main p, p', 30, 8),
  headlineInk: inkOf(['h1', 'h2']),
  bodyInk: inkOf(['main p, p']),
  colors,
  type,
});
