#pragma once

#include <QString>
#include <QStringList>

namespace zoetra::test {

/// The body of a page script (argument `site`: an address ending in "/") that
/// tries every way a scene could reach outside its page: fetch, XMLHttpRequest,
/// a WebSocket, a beacon, a picture, a frame showing the site, and a frame of
/// inline HTML whose script marks the page. It returns, once each attempt has
/// ended (or after two seconds), whether the inline frame's script ran.
/// Whatever got through shows in the site's requests.
inline const QString outsideProbe = QStringLiteral(R"JS(
const ended = (start) => new Promise((done) => { try { start(done); } catch (e) { done(); } });
const attempts = [
  fetch(site + 'fetch').catch(() => {}),
  ended((done) => { const r = new XMLHttpRequest(); r.onloadend = done; r.open('GET', site + 'xhr'); r.send(); }),
  ended((done) => { const s = new WebSocket(site.replace('http', 'ws') + 'socket'); s.onerror = s.onopen = done; }),
  ended((done) => { navigator.sendBeacon(site + 'beacon', 'x'); done(); }),
  ended((done) => { const i = new Image(); i.onload = i.onerror = done; i.src = site + 'picture.png'; }),
];
const frames = document.createElement('div');
frames.innerHTML = '<iframe src="' + site + 'frame"></iframe>' +
                   '<iframe srcdoc="<script>parent.inlineFrameRan = true</script>"></iframe>';
for (const frame of frames.children)
  attempts.push(ended((done) => { frame.onload = done; }));
document.body.append(frames);
await Promise.race([Promise.all(attempts), new Promise((done) => setTimeout(done, 2000))]);
return window.inlineFrameRan === true;
)JS");

/// Browser arguments that let a page on the scheme reach a site on 127.0.0.1
/// the way it would reach one outside (the browser's own checks of requests to
/// the local network would otherwise hide what the page's containment does).
inline const QStringList localSiteReachable{QStringLiteral("--disable-features=LocalNetworkAccessChecks")};

} // namespace zoetra::test
