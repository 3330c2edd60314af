#include "app/cli/HeadlessCommand.hpp"

#include "app/export/VideoExporter.hpp"
#include "app/render/FrameRenderer.hpp"
#include "app/render/RenderError.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/text/Numbers.hpp"

#include <QBuffer>
#include <QCoreApplication>
#include <QTimer>
#include <QCoro/QCoroTimer>

#include <chrono>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <signal.h>

namespace zoetra::HeadlessCommand {

namespace {

std::filesystem::path pathArgument(const QString& text)
{
    return std::filesystem::path(text.toStdString());
}

VideoExporter::Options exporterOptions(const std::shared_ptr<NotificationCentre>& notifications)
{
    VideoExporter::Options options;
    options.notifier = std::make_shared<Notifier>(notifications);
    return options;
}

void finish(int status, const std::string& output, std::FILE* stream)
{
    std::fputs(output.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
    QCoreApplication::exit(status);
}

QCoro::Task<void> render(RenderRequest request)
{
    try {
        const Project project = Project::load(request.project);
        FrameRenderer renderer(static_cast<int>(project.timeline.width), static_cast<int>(project.timeline.height), 1);
        co_await renderer.load(project, request.scene, true);
        const QImage frame = co_await renderer.capture(request.seconds);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!frame.save(&buffer, "PNG"))
            throw RenderError::snapshotFailed();
        writeFileAtomically(request.output, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (const std::exception& error) {
        finish(1, error.what(), stderr);
        co_return;
    }
    finish(0, request.output.string(), stdout);
}

/// Set by SIGINT or SIGTERM during an export; the export's wait loop then cancels it.
volatile std::sig_atomic_t interrupted = 0;

void noteInterruption(int)
{
    interrupted = 1;
}

/// From now on SIGINT and SIGTERM only set `interrupted`.
void catchInterruptions()
{
    struct sigaction action {};
    action.sa_handler = noteInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

QCoro::Task<void> exportMovie(ExportRequest request, std::shared_ptr<NotificationCentre> notifications)
{
    using Kind = VideoExporter::State::Kind;
    catchInterruptions();
    try {
        const Project project = Project::load(request.project);
        const ResolvedVideo video = project.resolver().resolveVideo(project.scenes);
        const auto started = std::chrono::steady_clock::now();
        VideoExporter exporter(exporterOptions(notifications));
        exporter.start(project, video, request.settings, request.output);
        while (exporter.state().kind == Kind::rendering) {
            if (interrupted)
                exporter.cancel();
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        }
        // An interruption may also have stopped the browsers before the exporter
        // saw it: whatever failed then, the export was cancelled.
        if (exporter.state().kind != Kind::finished && (interrupted || exporter.state().kind != Kind::failed))
            throw Error("The export was cancelled");
        if (exporter.state().kind == Kind::failed)
            throw Error(exporter.state().message);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        finish(0, request.output.string() + " in " + numbers::fixed(seconds, 1) + "s", stdout);
    } catch (const std::exception& error) {
        finish(1, error.what(), stderr);
    }
}

} // namespace

std::optional<QStringList> argumentsAfter(const QStringList& arguments, const QString& flag, int count)
{
    const qsizetype at = arguments.indexOf(flag);
    if (at < 0 || arguments.size() - at - 1 < count)
        return std::nullopt;
    return arguments.mid(at + 1, count);
}

void runMode(int& argc, char** argv, const std::function<QCoro::Task<void>()>& task)
{
    QCoreApplication application(argc, argv);
    QTimer::singleShot(0, &application, [&task] { task(); });
    const int status = QCoreApplication::exec();
    std::exit(status);
}

std::optional<ExportRequest> exportRequest(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--export"));
    if (at < 0 || arguments.size() - at - 1 < 2)
        return std::nullopt;
    ExportRequest request{pathArgument(arguments.at(at + 1)), pathArgument(arguments.at(at + 2)), {}};
    static const std::pair<const char*, ExportFormat> names[] = {
        {"h264", ExportFormat::h264}, {"hevc", ExportFormat::hevc},
        {"prores422", ExportFormat::prores422}, {"prores4444", ExportFormat::prores4444}};
    if (arguments.size() > at + 3) {
        for (const auto& [name, format] : names)
            if (arguments.at(at + 3) == QLatin1String(name))
                request.settings.format = format;
    }
    if (arguments.size() > at + 4) {
        const auto scale = numbers::parseDouble(arguments.at(at + 4).toStdString());
        if (scale && *scale > 0)
            request.settings.scale = *scale;
    }
    return request;
}

std::optional<RenderRequest> renderRequest(const QStringList& arguments)
{
    const auto after = argumentsAfter(arguments, QStringLiteral("--render"), 4);
    if (!after)
        return std::nullopt;
    return RenderRequest{pathArgument(after->at(0)), after->at(1).toStdString(),
                         numbers::parseDouble(after->at(2).toStdString()).value_or(0), pathArgument(after->at(3))};
}

void runIfRequested(int& argc, char** argv, const Services& services)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto request = exportRequest(arguments))
        runMode(argc, argv, [services, request] { return exportMovie(*request, services.notifications()); });
    runWebsiteImportIfRequested(argc, argv, services);
    if (const auto request = renderRequest(arguments))
        runMode(argc, argv, [request] { return render(*request); });
}

} // namespace zoetra::HeadlessCommand
