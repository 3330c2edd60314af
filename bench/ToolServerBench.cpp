// Requests per second through the loopback server with 32 clients at once:
// the health check and a trivial tool call over JSON-RPC. Each client opens a
// connection per request, as the server serves one request per connection.
// Read the items_per_second column.
//
// Hostile heads: the time from the first byte of a 30 MB head without a token
// to its 431 (to431_ms) and the process's resident memory after it (rss_MB);
// the time the server takes to answer a health check while six clients send
// heads that never end, heeding no answer and starting again when cut off
// (health_ms, the slowest of 50 over five seconds), and the share of the
// serving thread's time that the flood takes (server_cpu_pct).

#include "kit/server/HTTPServer.hpp"
#include "kit/server/ToolServer.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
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

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool exchange(quint16 port, const std::string& request)
{
    const int fd = connectTo(port);
    bool ok = fd >= 0
        && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    std::string response;
    char buffer[4096];
    for (ssize_t n; ok && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        response.append(buffer, static_cast<std::size_t>(n));
    if (fd >= 0)
        ::close(fd);
    return ok && response.rfind("HTTP/1.1 200 OK", 0) == 0;
}

/// 64 KiB of header lines, sent again and again as a head without end.
const std::string& headLines()
{
    static const std::string lines = [] {
        std::string text;
        while (text.size() < 64 * 1024)
            text += "X-Padding: " + std::string(100, 'a') + "\r\n";
        return text;
    }();
    return lines;
}

struct FloodAnswer {
    std::string response;
    /// From the first byte sent to the first byte of the answer.
    double milliseconds = 0;
};

/// Sends a request line and then header lines until `bytes` are sent, the
/// server answers or it stops reading; returns the answer and when it came.
FloodAnswer floodHead(quint16 port, std::size_t bytes)
{
    FloodAnswer answer;
    const int fd = connectTo(port);
    if (fd < 0)
        return answer;
    const auto start = std::chrono::steady_clock::now();
    const auto answered = [&] {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0 && answer.response.empty())
            answer.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (n > 0)
            answer.response.append(buffer, static_cast<std::size_t>(n));
        return n >= 0;
    };
    const std::string requestLine = "POST /mcp HTTP/1.1\r\n";
    ::send(fd, requestLine.data(), requestLine.size(), MSG_NOSIGNAL);
    for (std::size_t sent = 0; sent < bytes && !answered(); sent += headLines().size())
        if (::send(fd, headLines().data(), headLines().size(), MSG_NOSIGNAL) < 0)
            break;
    ::shutdown(fd, SHUT_WR);
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        if (answer.response.empty())
            answer.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        answer.response.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

/// Sends a request line and then header lines without end, paying no heed to
/// any answer, until the server cuts the connection off; then starts again,
/// until `flooding` turns false.
void floodWithoutEnd(quint16 port, const std::atomic<bool>& flooding)
{
    const std::string requestLine = "POST /mcp HTTP/1.1\r\n";
    while (flooding) {
        const int fd = connectTo(port);
        if (fd < 0)
            continue;
        ssize_t sent = ::send(fd, requestLine.data(), requestLine.size(), MSG_NOSIGNAL);
        while (flooding && sent >= 0)
            sent = ::send(fd, headLines().data(), headLines().size(), MSG_NOSIGNAL);
        ::close(fd);
    }
}

/// CPU time the calling thread has used.
std::chrono::duration<double> threadCpuTime()
{
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Runs `work` on a thread while this thread's event loop serves; returns when it is done.
void serveWhile(const std::function<void()>& work)
{
    QEventLoop loop;
    std::thread thread([&] {
        work();
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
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

std::shared_ptr<zoetra::ToolServer> noopToolServer()
{
    const std::vector<zoetra::ZoetraTool> tools{
        {"noop", "Does nothing.", zoetra::JSONValue::object({{"type", "object"}}),
         [](zoetra::JSONValue, zoetra::ToolCallContext) -> QCoro::Task<zoetra::ToolOutput> { co_return zoetra::ToolOutput{"done", {}, false, {}}; }},
    };
    return std::make_shared<zoetra::ToolServer>(tools, "TOKEN", "", [](const QByteArray&, const std::string&, const std::filesystem::path&) { return std::string(); });
}

/// A tool server behind a loopback server that answers from heads, as the application's does.
std::unique_ptr<zoetra::HTTPServer> headCheckingToolServer()
{
    ensureApplication();
    const auto toolServer = noopToolServer();
    auto server = std::make_unique<zoetra::HTTPServer>([toolServer](zoetra::HTTPRequest r) { return toolServer->handle(std::move(r)); });
    server->checkHeadsWith([toolServer](const zoetra::HTTPRequest& head) { return toolServer->checkHead(head); });
    return server;
}

void serve(benchmark::State& state, const std::string& request)
{
    ensureApplication();
    const auto toolServer = noopToolServer();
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

void HeadFlood(benchmark::State& state)
{
    const auto server = headCheckingToolServer();
    const quint16 port = server->start();
    double milliseconds = 0;
    for (auto _ : state) {
        FloodAnswer answer;
        serveWhile([&] { answer = floodHead(port, 30 * 1000 * 1000); });
        milliseconds = std::max(milliseconds, answer.milliseconds);
        if (answer.response.rfind("HTTP/1.1 431 ", 0) != 0)
            state.SkipWithError("the head was not refused with 431");
    }
    state.counters["to431_ms"] = milliseconds;
    state.counters["rss_MB"] = residentMegabytes();
}

void HealthDuringEndlessHeads(benchmark::State& state)
{
    const auto server = headCheckingToolServer();
    const quint16 port = server->start();
    double slowest = 0;
    double serverCpuShare = 0;
    for (auto _ : state) {
        const auto cpuBefore = threadCpuTime();
        const auto wallBefore = std::chrono::steady_clock::now();
        serveWhile([&] {
            std::atomic<bool> flooding{true};
            std::vector<std::thread> floods;
            for (int i = 0; i < 6; ++i)
                floods.emplace_back([&] { floodWithoutEnd(port, flooding); });
            for (int i = 0; i < 50; ++i) {
                const auto start = std::chrono::steady_clock::now();
                if (!exchange(port, "GET /health HTTP/1.1\r\n\r\n"))
                    state.SkipWithError("the health check failed");
                slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            flooding = false;
            for (std::thread& flood : floods)
                flood.join();
        });
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
        serverCpuShare = (threadCpuTime() - cpuBefore) / wall;
    }
    state.counters["health_ms"] = slowest;
    state.counters["server_cpu_pct"] = 100 * serverCpuShare;
    state.counters["rss_MB"] = residentMegabytes();
}

} // namespace

BENCHMARK(HeadFlood)->Name("ToolServer/HeadFlood/30MB")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(HealthDuringEndlessHeads)->Name("ToolServer/HealthDuringEndlessHeads/6")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(Health)->Name("ToolServer/Health/32clients")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TrivialToolCall)->Name("ToolServer/ToolCall/32clients")->Unit(benchmark::kMillisecond)->UseRealTime();
