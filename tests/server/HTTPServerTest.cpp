#include "kit/server/HTTPServer.hpp"
#include "kit/server/ToolServer.hpp"
#include "testing/WaitUntil.hpp"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// One scripted client on a real socket: sends its pieces one by one (with a
/// short pause between them), optionally half-closes, then reads until the
/// server closes or `readFor` passes.
struct Client {
    std::vector<std::string> pieces;
    bool halfClose = false;
    std::chrono::milliseconds readFor = 5s;
};

class Peer {
public:
    Peer(quint16 port, Client client) : thread_([this, port, client] { run(port, client); }) {}
    ~Peer() { thread_.join(); }

    bool done() const { return done_; }
    /// Runs the server's event loop until the peer has finished (its reads are
    /// bounded by `readFor`, so it always does).
    const std::string& received()
    {
        EXPECT_TRUE(test::waitUntil([this] { return done_.load(); })) << "the peer never finished";
        return received_;
    }

private:
    void run(quint16 port, const Client& client)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            for (const std::string& piece : client.pieces) {
                ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
                std::this_thread::sleep_for(2ms);
            }
            if (client.halfClose)
                ::shutdown(fd, SHUT_WR);
            timeval timeout{0, 20'000};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            const auto until = std::chrono::steady_clock::now() + client.readFor;
            char buffer[4096];
            while (std::chrono::steady_clock::now() < until) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n == 0)
                    break;
                if (n > 0)
                    received_.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ::close(fd);
        done_ = true;
    }

    std::string received_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

std::string textResponse(int status, const std::string& reason, const std::string& body)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nConnection: close\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body;
}

/// The tool server's answer to a request without its token.
const std::string unauthorized = "HTTP/1.1 401 Unauthorized\r\nConnection: close\r\nContent-Length: 12\r\n"
                                 "Content-Type: text/plain; charset=utf-8\r\nWWW-Authenticate: Bearer\r\n\r\nunauthorized";

/// The pieces of `text` one byte each.
std::vector<std::string> byteByByte(const std::string& text)
{
    std::vector<std::string> bytes;
    for (char c : text)
        bytes.emplace_back(1, c);
    return bytes;
}

/// A head of `bytes` bytes or more, of header lines, without its blank line.
std::string endlessHead(std::size_t bytes)
{
    std::string head = "GET / HTTP/1.1\r\n";
    while (head.size() < bytes)
        head += "X-Padding: " + std::string(100, 'a') + "\r\n";
    return head;
}

/// Answers with what it read: method, path, the X-Probe header and the body.
QCoro::Task<HTTPResponse> echo(HTTPRequest request)
{
    co_return HTTPResponse::text(request.method + " " + request.path + " " + request.header("x-probe").value_or("-") + " ["
                                 + request.body.toStdString() + "]");
}

std::shared_ptr<ToolServer> toolServer()
{
    return std::make_shared<ToolServer>(std::vector<ZoetraTool>{}, "T0KEN", "", [](const QByteArray&, const std::string&, const std::filesystem::path&) { return std::string(); });
}

TEST(HTTPServer, answersRawRequestsWithExactBytes)
{
    HTTPServer echoServer(echo);
    const quint16 echoPort = echoServer.start();
    const auto tools = toolServer();
    HTTPServer toolsServer([tools](HTTPRequest request) { return tools->handle(std::move(request)); });
    const quint16 toolsPort = toolsServer.start();

    const std::string body = std::string(10, 'b');
    struct Case {
        const char* name;
        quint16 port;
        Client client;
        std::string expected;
    };
    const Case cases[] = {
        {"plain GET", echoPort, {{"GET /a?b=c HTTP/1.1\r\nX-Probe: 1\r\n\r\n"}}, textResponse(200, "OK", "GET /a?b=c 1 []")},
        {"trickled byte by byte", echoPort, {byteByByte("POST /t HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc")},
         textResponse(200, "OK", "POST /t - [abc]")},
        {"head end split inside CR LF CR LF", echoPort, {{"POST /s HTTP/1.1\r\nContent-Length: 2\r\n\r", "\n", "x", "y"}},
         textResponse(200, "OK", "POST /s - [xy]")},
        {"pipelined second request left to the client to send again", echoPort,
         {{"POST /1 HTTP/1.1\r\nContent-Length: 1\r\n\r\nAGET /2 HTTP/1.1\r\n\r\n"}}, textResponse(200, "OK", "POST /1 - [A]")},
        {"chunked body with an extension and a trailer", echoPort,
         {{"POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5;ext=1\r\npedia\r\n0\r\nX-Trailer: t\r\n\r\nGET /2"}},
         textResponse(200, "OK", "POST /c - [Wikipedia]")},
        {"chunked body trickled byte by byte", echoPort,
         {byteByByte("POST /t HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\nA\r\n0123456789\r\n1\r\n!\r\n0\r\n\r\n")},
         textResponse(200, "OK", "POST /t - [0123456789!]")},
        {"chunked coding overrides a content-length", echoPort,
         {{"POST /o HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"}},
         textResponse(200, "OK", "POST /o - [abc]")},
        {"chunk size not hexadecimal", echoPort, {{"POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n"}},
         textResponse(400, "Bad Request", "bad request")},
        {"chunk longer than its size", echoPort, {{"POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n"}},
         textResponse(400, "Bad Request", "bad request")},
        {"chunks beyond the request limit", echoPort,
         {{"POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4000001\r\n"}}, textResponse(400, "Bad Request", "bad request")},
        {"another transfer coding", echoPort, {{"POST /g HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"}},
         textResponse(501, "Not Implemented", "only chunked transfer coding is understood")},
        {"head of 16 KiB", echoPort, {{endlessHead(16 * 1024 - 200) + "\r\n"}}, textResponse(200, "OK", "GET / - []")},
        {"head beyond 16 KiB", echoPort, {{endlessHead(16 * 1024) + "\r\n"}},
         textResponse(431, "Request Header Fields Too Large", "request header fields too large")},
        {"head that never ends", echoPort, {{endlessHead(1024 * 1024)}},
         textResponse(431, "Request Header Fields Too Large", "request header fields too large")},
        {"half-closed peer still answered", echoPort, {{"GET /h HTTP/1.1\r\n\r\n"}, true}, textResponse(200, "OK", "GET /h - []")},
        {"content-length in any case and without blank", echoPort, {{"PUT /c HTTP/1.1\r\ncOnTeNt-LeNgTh:4\r\n\r\nbody"}},
         textResponse(200, "OK", "PUT /c - [body]")},
        {"blank before the colon is another header", echoPort, {{"PUT /c HTTP/1.1\r\nContent-Length : 4\r\n\r\nbody"}},
         textResponse(200, "OK", "PUT /c - []")},
        {"no content-length ignores following bytes", echoPort, {{"POST /n HTTP/1.1\r\n\r\nextra"}}, textResponse(200, "OK", "POST /n - []")},
        {"non-numeric content-length counts as 0", echoPort, {{"POST /x HTTP/1.1\r\nContent-Length: 1e3\r\n\r\nabc"}},
         textResponse(200, "OK", "POST /x - []")},
        {"signed content-length", echoPort, {{"POST /p HTTP/1.1\r\nContent-Length: +2\r\n\r\nabc"}}, textResponse(200, "OK", "POST /p - [ab]")},
        {"longer body than content-length", echoPort, {{"POST /l HTTP/1.1\r\nContent-Length: 10\r\n\r\n" + body + "zz"}},
         textResponse(200, "OK", "POST /l - [" + body + "]")},
        {"later header line wins", echoPort, {{"GET /d HTTP/1.1\r\nX-Probe: first\r\nx-probe:  second \t\r\n\r\n"}},
         textResponse(200, "OK", "GET /d second []")},
        {"negative content-length", echoPort, {{"POST /m HTTP/1.1\r\nContent-Length: -1\r\n\r\n"}}, textResponse(400, "Bad Request", "bad request")},
        {"overflowing content-length", echoPort, {{"POST /o HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n"}},
         textResponse(400, "Bad Request", "bad request")},
        {"content-length beyond the request limit", echoPort, {{"POST /o HTTP/1.1\r\nContent-Length: 67108865\r\n\r\n"}},
         textResponse(400, "Bad Request", "bad request")},
        {"body shorter than content-length", echoPort, {{"POST /s HTTP/1.1\r\nContent-Length: 5\r\n\r\nab"}, true}, ""},
        {"head never ends", echoPort, {{"GET / HTTP/1.1\r\nHost: x\r\n"}, true}, ""},
        {"single-word request line", echoPort, {{"GET\r\n\r\n"}, true}, textResponse(400, "Bad Request", "bad request")},
        {"401 without token", toolsPort, {{"POST /mcp HTTP/1.1\r\n\r\n"}}, unauthorized},
        {"rebound host name", toolsPort, {{"GET /health HTTP/1.1\r\nHost: evil.example:" + std::to_string(toolsPort) + "\r\n\r\n"}},
         textResponse(403, "Forbidden", "forbidden: the Host header must name this server on the loopback address")},
        {"loopback host with the server's port", toolsPort,
         {{"GET /health HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(toolsPort) + "\r\n\r\n"}}, textResponse(200, "OK", "ok")},
        {"404 unknown route", toolsPort, {{"GET /nope HTTP/1.1\r\nAuthorization: Bearer T0KEN\r\n\r\n"}}, textResponse(404, "Not Found", "not found")},
        {"405 GET on /mcp", toolsPort, {{"GET /mcp HTTP/1.1\r\nAuthorization: Bearer T0KEN\r\n\r\n"}},
         "HTTP/1.1 405 Method Not Allowed\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
        {"health without token", toolsPort, {{"DELETE /health?x=1 HTTP/1.1\r\n\r\n"}}, textResponse(200, "OK", "ok")},
        {"web page origin refused", toolsPort, {{"GET /health HTTP/1.1\r\nOrigin: http://evil.example\r\n\r\n"}},
         textResponse(403, "Forbidden", "forbidden")},
    };
    for (const Case& c : cases) {
        Peer peer(c.port, c.client);
        EXPECT_EQ(peer.received(), c.expected) << c.name;
    }
}

TEST(HTTPServer, endlessHeadsAreRefusedWhileOtherRequestsAreAnswered)
{
    HTTPServer server(echo);
    const quint16 port = server.start();
    // Six clients send header lines without end, 4 MiB each, in pieces.
    const std::vector<std::string> flood(64, endlessHead(64 * 1024));
    std::vector<std::unique_ptr<Peer>> floods;
    for (int i = 0; i < 6; ++i)
        floods.push_back(std::make_unique<Peer>(port, Client{flood, false, 5s}));
    Peer plain(port, {{"GET /plain HTTP/1.1\r\n\r\n"}});
    EXPECT_EQ(plain.received(), textResponse(200, "OK", "GET /plain - []"));
    for (const auto& each : floods)
        EXPECT_TRUE(each->received().starts_with("HTTP/1.1 431 Request Header Fields Too Large\r\n")) << each->received();
}

TEST(HTTPServer, aWaitingHandlerDoesNotHoldUpOtherRequests)
{
    QTimer gate;
    gate.setSingleShot(true);
    bool slowIsWaiting = false;
    HTTPServer server([&gate, &slowIsWaiting](HTTPRequest request) -> QCoro::Task<HTTPResponse> {
        if (request.path == "/slow") {
            slowIsWaiting = true;
            co_await qCoro(&gate, &QTimer::timeout);
        }
        co_return HTTPResponse::text(request.path);
    });
    const quint16 port = server.start();
    Peer slow(port, {{"GET /slow HTTP/1.1\r\n\r\n"}});
    ASSERT_TRUE(test::waitUntil([&slowIsWaiting] { return slowIsWaiting; }));
    Peer fast(port, {{"GET /fast HTTP/1.1\r\n\r\n"}});
    EXPECT_EQ(fast.received(), textResponse(200, "OK", "/fast"));
    EXPECT_FALSE(slow.done());
    gate.start(0);
    EXPECT_EQ(slow.received(), textResponse(200, "OK", "/slow"));
}

TEST(HTTPServer, limitsWhatALocalProcessCanHoldOpen)
{
    HTTPServer::Limits limits;
    limits.maximumConnections = 2;
    limits.requestTimeout = 300ms;
    limits.maximumBufferedBytes = 1000;
    HTTPServer server(echo, limits);
    const quint16 port = server.start();

    // Two idle connections fill the server; a third waits until they time out.
    Peer idleA(port, {{}, false, 2s});
    Peer idleB(port, {{}, false, 2s});
    Peer waiting(port, {{"GET /w HTTP/1.1\r\n\r\n"}});
    EXPECT_EQ(idleA.received(), "");
    EXPECT_EQ(idleB.received(), "");
    EXPECT_EQ(waiting.received(), textResponse(200, "OK", "GET /w - []"));

    // A request larger than all buffers together is dropped unanswered.
    Peer large(port, {{"POST /big HTTP/1.1\r\nContent-Length: 1500\r\n\r\n" + std::string(1500, 'x')}});
    EXPECT_EQ(large.received(), "");
    Peer after(port, {{"GET /after HTTP/1.1\r\n\r\n"}});
    EXPECT_EQ(after.received(), textResponse(200, "OK", "GET /after - []"));
}

TEST(HTTPServer, idleConnectionsMakeRoomForRequestsOldestFirst)
{
    HTTPServer::Limits limits;
    limits.maximumConnections = 2;
    limits.requestTimeout = std::chrono::hours(1);
    limits.idleTimeout = 50ms;
    HTTPServer server(echo, limits);
    const quint16 port = server.start();

    // Two connections that never send a request fill the server, one after the other.
    Peer idleA(port, {{}, false, 20s});
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 1; }));
    Peer idleB(port, {{}, false, 20s});
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 2; }));

    // The older one goes once it is idle, as the server is full; the younger stays while there is room.
    EXPECT_EQ(idleA.received(), "");
    EXPECT_EQ(server.openConnections(), 1);
    EXPECT_FALSE(idleB.done());

    // A request that fills the server again closes the idle one and is answered.
    Peer request(port, {{"GET /r HTTP/1.1\r\n\r\n"}});
    EXPECT_EQ(request.received(), textResponse(200, "OK", "GET /r - []"));
    EXPECT_EQ(idleB.received(), "");
}

TEST(HTTPServer, aHeadWithoutItsBodyCountsAsIdle)
{
    HTTPServer::Limits limits;
    limits.maximumConnections = 2;
    limits.requestTimeout = std::chrono::hours(1);
    limits.bodyTimeout = std::chrono::hours(1);
    limits.idleTimeout = 50ms;
    HTTPServer server(echo, limits);
    const quint16 port = server.start();

    // Two connections send a whole head and never the body it announces.
    const std::string head = "POST /upload HTTP/1.1\r\nContent-Length: 10\r\n\r\n";
    Peer stalledA(port, {{head}, false, 20s});
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 1; }));
    Peer stalledB(port, {{head}, false, 20s});
    ASSERT_TRUE(test::waitUntil([&] { return server.openConnections() == 2; }));

    // The older one goes once it is idle, as the server is full.
    EXPECT_EQ(stalledA.received(), "");
    EXPECT_EQ(server.openConnections(), 1);
    // A request that fills the server again closes the other one and is answered.
    Peer request(port, {{"GET /r HTTP/1.1\r\n\r\n"}});
    EXPECT_EQ(request.received(), textResponse(200, "OK", "GET /r - []"));
    EXPECT_EQ(stalledB.received(), "");
}

TEST(HTTPServer, aBodyMustFollowItsHeadWithinItsOwnLimit)
{
    HTTPServer::Limits limits;
    limits.requestTimeout = std::chrono::hours(1);
    limits.bodyTimeout = 100ms;
    HTTPServer server(echo, limits);
    const quint16 port = server.start();

    Peer stalled(port, {{"POST /upload HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"}, false, 20s});
    EXPECT_TRUE(test::waitUntil([&] { return stalled.done(); }, 10s)) << "closed long before the request limit";
    EXPECT_EQ(stalled.received(), "");
    EXPECT_EQ(server.openConnections(), 0);
}

TEST(HTTPServer, theToolServerAnswersFromTheHeadWithoutWaitingForTheBody)
{
    const auto tools = toolServer();
    HTTPServer server([tools](HTTPRequest request) { return tools->handle(std::move(request)); });
    server.checkHeadsWith([tools](const HTTPRequest& head) { return tools->checkHead(head); });
    const quint16 port = server.start();

    // Each head announces a body that never comes.
    const std::string announced = "Content-Length: 1000000\r\n\r\n";
    struct Case {
        const char* name;
        std::string head;
        std::string expected;
    };
    const Case cases[] = {
        {"no token", "POST /mcp HTTP/1.1\r\n" + announced, unauthorized},
        {"wrong token", "POST /mcp?token=guess HTTP/1.1\r\n" + announced, unauthorized},
        {"unsupported protocol version", "POST /mcp HTTP/1.1\r\nAuthorization: Bearer T0KEN\r\nMCP-Protocol-Version: 2099-01-01\r\n" + announced,
         "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 117\r\nContent-Type: application/json\r\n\r\n"
         R"({"error":{"code":-32000,"message":"Bad Request: Unsupported protocol version: 2099-01-01"},"id":null,"jsonrpc":"2.0"})"},
        {"web page origin", "POST /mcp HTTP/1.1\r\nOrigin: http://evil.example\r\nAuthorization: Bearer T0KEN\r\n" + announced,
         textResponse(403, "Forbidden", "forbidden")},
        {"health", "POST /health HTTP/1.1\r\n" + announced, textResponse(200, "OK", "ok")},
    };
    for (const Case& c : cases) {
        Peer peer(port, {{c.head}, false, 20s});
        EXPECT_TRUE(test::waitUntil([&] { return peer.done(); }, 10s)) << c.name;
        EXPECT_EQ(peer.received(), c.expected) << c.name;
    }

    // With the token the body is waited for and read.
    Peer authorized(port, {{"POST /mcp HTTP/1.1\r\nAuthorization: Bearer T0KEN\r\nContent-Length: 2\r\n\r\n", "{}"}});
    EXPECT_TRUE(authorized.received().starts_with("HTTP/1.1 200 OK\r\n")) << authorized.received();
    EXPECT_NE(authorized.received().find("Invalid Request"), std::string::npos) << "the body reached the handler";
}

TEST(HTTPServer, tellsTheHandlerWhenItsClientHangsUp)
{
    QTimer gate;
    gate.setSingleShot(true);
    std::map<std::string, TaskGuard> callers;
    HTTPServer server([&gate, &callers](HTTPRequest request) -> QCoro::Task<HTTPResponse> {
        callers.emplace(request.path, *request.caller);
        co_await qCoro(&gate, &QTimer::timeout);
        co_return HTTPResponse::text("late");
    });
    const quint16 port = server.start();

    Peer staying(port, {{"GET /stay HTTP/1.1\r\n\r\n"}, false, 20s});
    Peer leaving(port, {{"GET /leave HTTP/1.1\r\n\r\n"}, true, 0ms});
    ASSERT_TRUE(test::waitUntil([&] { return callers.size() == 2 && leaving.done(); }));
    EXPECT_TRUE(test::waitUntil([&] { return callers.at("/leave").cancelled(); }));
    EXPECT_FALSE(callers.at("/stay").cancelled());

    gate.start(0);
    EXPECT_EQ(staying.received(), textResponse(200, "OK", "late"));
}

TEST(HTTPServer, startReportsTheBoundPort)
{
    HTTPServer server(echo);
    EXPECT_EQ(server.port(), 0);
    const quint16 port = server.start();
    EXPECT_NE(port, 0);
    EXPECT_EQ(server.port(), port);
}

TEST(HTTPServer, parsesHeadersCaseInsensitivelyAndTrimsUnicodeBlanks)
{
    const auto parsed = HTTPServer::parse(QByteArrayView("GET  /p  HTTP/1.1\r\nX-A:\xC2\xA0 v \t\r\nno colon line\r\nX-B: 1\r\nx-b: 2\r\n\r\n"));
    ASSERT_EQ(parsed.status, HTTPServer::ParseStatus::Complete);
    EXPECT_EQ(parsed.request.method, "GET");
    EXPECT_EQ(parsed.request.path, "/p");
    EXPECT_EQ(parsed.request.header("X-A"), "v");
    EXPECT_EQ(parsed.request.header("x-a"), "v");
    EXPECT_EQ(parsed.request.header("X-B"), "2");
    EXPECT_EQ(parsed.request.headers.size(), 2u);
}

TEST(HTTPServer, serializesWithServerHeadersInNameOrder)
{
    EXPECT_EQ(HTTPServer::serialize({500, {{"x-lower", "1"}, {"Content-Length", "99"}, {"Connection", "keep-alive"}, {"A", "2"}}, "oops"}),
              "HTTP/1.1 500 Error\r\nA: 2\r\nConnection: close\r\nContent-Length: 4\r\nx-lower: 1\r\n\r\noops");
    EXPECT_EQ(HTTPServer::serialize({202, {}, {}}), "HTTP/1.1 202 Accepted\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(HTTPResponse::json(JSONValue::object({{"b", 1}, {"a", "x/y"}})).body, R"({"a":"x/y","b":1})");
    EXPECT_EQ(HTTPResponse::json(JSONValue(std::nan(""))).body, "{}");
}

} // namespace
} // namespace zoetra
