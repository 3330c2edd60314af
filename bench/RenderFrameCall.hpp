#pragma once

// `render_frame` asked of a tool host over its loopback protocol, as an agent
// asks it: one request from a client thread while the calling thread's event
// loop serves it, timed from the request to the whole answer.

#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zoetra::bench {

/// One request and its whole answer; false when the answer is not a 200.
inline bool exchange(quint16 port, const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    std::string response;
    char buffer[65536];
    for (ssize_t n; ok && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        response.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return ok && response.rfind("HTTP/1.1 200 OK", 0) == 0 && response.find(R"("isError":false)") != std::string::npos;
}

/// A tool server and the request that asks it for a frame.
struct Server {
    quint16 port = 0;
    std::string request;
};

/// The request for the frame of `scene` at `t` seconds, in the project's scope.
inline Server renderFrameServer(quint16 port, const std::string& token, const std::string& scene, double t)
{
    const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"render_frame",)"
                             R"("arguments":{"scene":")" + scene + R"(","t":)" + std::to_string(t) + "}}}";
    return {port, "POST /mcp?scope=project HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                      "\r\nAuthorization: Bearer " + token + "\r\nContent-Type: application/json\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
}

/// Seconds of one call made on a client thread while this thread's event
/// loop serves it; none when it failed.
inline std::optional<double> secondsOfCall(const Server& server)
{
    QEventLoop loop;
    bool ok = false;
    std::chrono::steady_clock::duration spent{};
    std::thread client([&] {
        const auto start = std::chrono::steady_clock::now();
        ok = exchange(server.port, server.request);
        spent = std::chrono::steady_clock::now() - start;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    client.join();
    return ok ? std::optional(std::chrono::duration<double>(spent).count()) : std::nullopt;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace zoetra::bench
