#pragma once

#include "kit/server/HTTPServer.hpp"

#include <QTcpServer>

#include <map>
#include <string>
#include <vector>

namespace zoetra::test {

/// A website on 127.0.0.1 made of fixed answers, one per request path (query
/// included); other paths are answered 404. Remembers every request it got.
class FixtureSite {
public:
    FixtureSite()
        : server_([this](HTTPRequest request) -> QCoro::Task<HTTPResponse> {
              requests.push_back(request);
              const auto found = answers.find(request.path);
              co_return found == answers.end() ? HTTPResponse::text("not here", 404) : found->second;
          })
    {
        port_ = server_.start();
    }

    void page(const std::string& path, const std::string& html)
    {
        answers[path] = HTTPResponse{200, {{"Content-Type", "text/html; charset=utf-8"}}, QByteArray::fromStdString(html)};
    }
    void file(const std::string& path, const QByteArray& bytes, const std::string& type = "application/octet-stream")
    {
        answers[path] = HTTPResponse{200, {{"Content-Type", type}}, bytes};
    }
    void redirect(const std::string& path, const std::string& location)
    {
        answers[path] = HTTPResponse{302, {{"Location", location}}, {}};
    }

    std::string address(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    std::map<std::string, HTTPResponse> answers;
    std::vector<HTTPRequest> requests;

private:
    HTTPServer server_;
    quint16 port_ = 0;
};

/// An address on 127.0.0.1 where nothing listens (connections are refused).
inline std::string closedPortAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

} // namespace zoetra::test
