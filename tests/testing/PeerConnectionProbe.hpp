#pragma once

#include <QHostAddress>
#include <QString>
#include <QUdpSocket>

namespace zoetra::test {

/// A UDP socket on 127.0.0.1 that stands in for a STUN server: a page that
/// gathers WebRTC candidates against it sends it a binding request at once.
class StunTrap {
public:
    StunTrap() { socket_.bind(QHostAddress::LocalHost, 0); }

    /// The server's address for `peerConnectionProbe`.
    QString server() const { return QStringLiteral("stun:127.0.0.1:") + QString::number(socket_.localPort()); }

    /// Whether anything reached the socket.
    bool reached() const { return socket_.hasPendingDatagrams(); }

private:
    QUdpSocket socket_;
};

/// A page script (argument: server) that opens a peer connection with `server`
/// as its STUN server and lets it gather candidates until it is done, or for at
/// most three seconds (its requests go out at the start); returns whether the
/// page had a peer connection to open at all.
inline const QString peerConnectionProbe = QStringLiteral(R"JS(
if (typeof RTCPeerConnection !== 'function') return false;
const connection = new RTCPeerConnection({ iceServers: [{ urls: server }] });
connection.createDataChannel('probe');
const gathered = new Promise((done) => {
  connection.onicegatheringstatechange = () => { if (connection.iceGatheringState === 'complete') done(); };
});
await connection.setLocalDescription(await connection.createOffer());
await Promise.race([gathered, new Promise((done) => setTimeout(done, 3000))]);
connection.close();
return true;
)JS");

} // namespace zoetra::test
