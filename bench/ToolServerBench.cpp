// Requests per second through the loopback server with 32 clients at once:
// the health check and a trivial tool call over JSON-RPC. Each client opens a
// connection per request, as the server serves one request per connection.
// Read the items_per_second column.

#include "kit/server/HTTPServer.hpp"
#include "kit/server/ToolServer.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int clients = 32;
constexpr int requestsPerClient = 25;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tool_server_bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv);
}

bool exchange(quint16 port, const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    std::string response;
    char buffer[4096];
    for (ssize_t n; ok && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        response.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return ok && response.rfind("HTTP/1.1 200 OK", 0) == 0;
}

/// Runs the clients on threads while the server is served by this thread's event loop.
void runClients(benchmark::State& state, quint16 port, const std::string& request)
{
    QEventLoop loop;
    std::atomic<int> running{clients};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            for (int i = 0; i < requestsPerClient; ++i)
                failures += exchange(port, request) ? 0 : 1;
            if (--running == 0)
                QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
    }
    loop.exec();
    for (std::thread& thread : threads)
        thread.join();
    if (failures > 0)
        state.SkipWithError("a request failed");
}

void serve(benchmark::State& state, const std::string& request)
{
    ensureApplication();
    const std::vector<zoetra::ZoetraTool> tools{
        {"noop", "Does nothing.", zoetra::JSONValue::object({{"type", "object"}}),
         [](zoetra::JSONValue, zoetra::ToolCallContext) -> QCoro::Task<zoetra::ToolOutput> { co_return zoetra::ToolOutput{"done", {}, false}; }},
    };
    const auto toolServer = std::make_shared<zoetra::ToolServer>(tools, "TOKEN", "", [](const QByteArray&, const std::string&, const std::filesystem::path&) { return std::string(); });
    zoetra::HTTPServer server([toolServer](zoetra::HTTPRequest r) { return toolServer->handle(std::move(r)); });
    const quint16 port = server.start();
    for (auto _ : state)
        runClients(state, port, request);
    state.SetItemsProcessed(state.iterations() * clients * requestsPerClient);
}

void Health(benchmark::State& state)
{
    serve(state, "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

void TrivialToolCall(benchmark::State& state)
{
    const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"noop","arguments":{}}})";
    serve(state, "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer TOKEN\r\nContent-Type: application/json\r\nContent-Length: "
                     + std::to_string(body.size()) + "\r\n\r\n" + body);
}

} // namespace

BENCHMARK(Health)->Name("ToolServer/Health/32clients")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TrivialToolCall)->Name("ToolServer/ToolCall/32clients")->Unit(benchmark::kMillisecond)->UseRealTime();
