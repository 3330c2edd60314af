#include "kit/web/BrowserSwitches.hpp"

namespace zoetra::browserSwitches {

QString noWebRtcUdp()
{
    return QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
}

QStringList noPeerConnections()
{
    // Port 9 is among the ports Chromium never connects to.
    return {QStringLiteral("--proxy-server=http://127.0.0.1:9"), QStringLiteral("--proxy-bypass-list=<-loopback>")};
}

QString javaScriptHeapLimit(std::int64_t bytes)
{
    return QStringLiteral("--js-flags=--max-old-space-size=") + QString::number(bytes / (1024 * 1024));
}

} // namespace zoetra::browserSwitches
