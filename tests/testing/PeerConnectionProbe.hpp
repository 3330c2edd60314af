#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>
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

/// A TCP server on 127.0.0.1 that stands in for a TURN server over TCP: a page
/// that gathers relay candidates against it connects to it at once.
class TurnTrap {
public:
    TurnTrap() { server_.listen(QHostAddress::LocalHost, 0); }

    /// The server's address for `peerConnectionProbe`.
    QString server() const
    {
        return QStringLiteral("turn:127.0.0.1:") + QString::number(server_.serverPort()) + QStringLiteral("?transport=tcp");
    }

    /// Whether a connection reached the server (the event loop has run since).
    bool reached() const { return server_.hasPendingConnections(); }

private:
    QTcpServer server_;
};

/// A page script (argument: server) that opens a peer connection with `server`
/// as its ICE server, in the page and in a fresh inline frame (whose window
/// has interfaces of its own), and lets each gather candidates until it is
/// done, or for at most three seconds (their requests go out at the start);
/// returns whether the page had a peer connection to open at all.
inline const QString peerConnectionProbe = QStringLiteral(R"JS(
const frame = document.createElement('iframe');
document.body.appendChild(frame);
const gather = async (Connection) => {
  const connection = new Connection({ iceServers: [{ urls: server, username: 'probe', credential: 'probe' }] });
  connection.createDataChannel('probe');
  const gathered = new Promise((done) => {
    connection.onicegatheringstatechange = () => { if (connection.iceGatheringState === 'complete') done(); };
  });
  await connection.setLocalDescription(await connection.createOffer());
  await Promise.race([gathered, new Promise((done) => setTimeout(done, 3000))]);
  connection.close();
};
const connections = [window.RTCPeerConnection, frame.contentWindow.RTCPeerConnection]
  .filter((Connection) => typeof Connection === 'function');
await Promise.all(connections.map(gather));
frame.remove();
return connections.length > 0;
)JS");

} // namespace zoetra::test
