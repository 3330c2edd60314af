#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace zoetra::browserSwitches {

/// WebRTC sends UDP past every request filter (to a STUN server a page names,
/// with this computer's addresses): without a proxy it gets none. Every
/// browser of ours runs with it.
QString noWebRtcUdp();

/// For a browser whose pages reach nothing outside the application: under
/// `noWebRtcUdp`, WebRTC opens TCP connections (to a TURN server a page
/// names) only through the proxy, and the proxy named here is on a port the
/// browser refuses to connect to, with loopback addresses not exempt from it.
/// So no peer connection reaches anything. The pages' own requests are
/// answered or refused before they reach the network, so nothing else of
/// theirs goes through the proxy.
QStringList noPeerConnections();

/// Caps the JavaScript heap of every page: past it, the page's renderer ends.
/// The resident memory of a renderer is watched as well (`RendererWatch`),
/// since typed arrays keep their bytes outside that heap.
QString javaScriptHeapLimit(std::int64_t bytes);

} // namespace zoetra::browserSwitches
