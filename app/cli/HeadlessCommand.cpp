#include "app/cli/HeadlessCommand.hpp"

#include "app/cli/CommandLineHelp.hpp"
#include "app/cli/DisplayCheck.hpp"
#include "app/cli/RenderTime.hpp"
#include "app/cli/UsageError.hpp"
#include "app/export/ExportError.hpp"
#include "app/export/VideoExporter.hpp"
#include "app/render/FrameRenderer.hpp"
#include "app/render/RenderError.hpp"
#include "kit/core/io/AtomicFile.hpp"
#include "kit/core/timing/ResolvedScene.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/support/Completion.hpp"
#include "kit/support/LeftoverSweep.hpp"
#include "kit/support/TerminationSignals.hpp"

#include <QBuffer>
#include <QProcessEnvironment>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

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

void printLine(const std::string& text, std::FILE* stream)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void finish(int status, const std::string& output, std::FILE* stream)
{
    printLine(output, stream);
    QCoreApplication::exit(status);
}

/// The resolved length of a scene the project lists, in seconds.
double sceneDuration(const Project& project, const std::string& sceneId)
{
    for (const ResolvedScene& scene : project.resolver().resolve(project.scenes).first)
        if (scene.sceneId == sceneId)
            return scene.duration;
    return 0;
}

QCoro::Task<void> render(RenderRequest request)
{
    try {
        sweepLeftovers(request.output.parent_path());
        checkFileWritable(request.output);
        const Project project = Project::load(request.project);
        FrameRenderer renderer(static_cast<int>(project.timeline.width), static_cast<int>(project.timeline.height), 1);
        co_await renderer.load(project, request.scene, true);
        const std::optional<std::string> warning =
            RenderTime::pastEndWarning(request.scene, request.seconds, sceneDuration(project, request.scene));
        const QImage frame = co_await renderer.capture(request.seconds);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!frame.save(&buffer, "PNG"))
            throw RenderError::snapshotFailed();
        writeFileAtomically(request.output, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
        if (warning)
            printLine(*warning, stderr);
    } catch (const std::exception& error) {
        finish(1, error.what(), stderr);
        co_return;
    }
    finish(0, request.output.string(), stdout);
}

/// Runs the export to its end: finished, failed or cancelled by an interruption.
QCoro::Task<VideoExporter::State> exportUntilEnded(ExportRequest request, Project project,
                                                   VideoExporter::Options options)
{
    VideoExporter exporter(std::move(options));
    Completion<Done> ended;
    QObject::connect(&exporter, &VideoExporter::stateChanged, &exporter, [ended](const VideoExporter::State& state) {
        if (state.kind != VideoExporter::State::Kind::rendering)
            ended.resolve(Done{});
    });
    onTerminationSignals([&exporter] { exporter.cancel(); });
    exporter.start(project, project.resolver().resolveVideo(project.scenes), request.settings, request.output);
    co_await ended;
    onTerminationSignals({});
    co_return exporter.state();
}

QCoro::Task<void> exportMovie(ExportRequest request, std::shared_ptr<NotificationCentre> notifications)
{
    using Kind = VideoExporter::State::Kind;
    try {
        // From here SIGINT and SIGTERM cancel the export, also while it starts.
        onTerminationSignals({});
        Project project = Project::load(request.project);
        const auto started = std::chrono::steady_clock::now();
        VideoExporter::Options options = exporterOptions(notifications);
        const VideoExporter::State ending = co_await exportUntilEnded(request, std::move(project), std::move(options));
        // An interruption may also have stopped the browsers before the exporter
        // saw it: whatever failed then, the export was cancelled.
        if (ending.kind != Kind::finished && (terminationSignalled() || ending.kind != Kind::failed))
            throw ExportError::cancelled();
        if (ending.kind == Kind::failed)
            throw Error(ending.message);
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
        const QString given = arguments.at(at + 3);
        const auto named = std::find_if(std::begin(names), std::end(names),
                                        [&](const auto& name) { return given == QLatin1String(name.first); });
        if (named == std::end(names))
            throw UsageError("--export: \"" + given.toStdString() +
                             "\" is not a format; use h264, hevc, prores422 or prores4444");
        request.settings.format = named->second;
    }
    if (arguments.size() > at + 4) {
        const std::string given = arguments.at(at + 4).toStdString();
        const auto scale = numbers::parseDouble(given);
        if (!scale || *scale <= 0)
            throw UsageError("--export: \"" + given + "\" is not a scale (a number above 0 such as 2)");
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
                         RenderTime::parse(after->at(2).toStdString()), pathArgument(after->at(3))};
}

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void printHelpIfRequested(int argc, char** argv)
{
    if (!CommandLineHelp::requested(argumentList(argc, argv)))
        return;
    std::fputs(CommandLineHelp::usage().c_str(), stdout);
    std::fflush(stdout);
    std::exit(0);
}

void exitUnlessWindowCanOpen(int argc, char** argv)
{
    const std::optional<std::string> missing =
        DisplayCheck::missingDisplay(argumentList(argc, argv), QProcessEnvironment::systemEnvironment());
    if (!missing)
        return;
    printLine("no display: " + *missing, stderr);
    std::exit(1);
}

/// What `read` makes of the arguments; a usage error ends the process with its status.
template <typename Read>
auto readOrExit(const QStringList& arguments, Read read)
{
    try {
        return read(arguments);
    } catch (const UsageError& error) {
        printLine(error.description(), stderr);
        std::exit(UsageError::exitStatus);
    }
}

void runIfRequested(int& argc, char** argv, const Services& services)
{
    const QStringList arguments = argumentList(argc, argv);
    if (const auto request = readOrExit(arguments, exportRequest))
        runMode(argc, argv, [services, request] { return exportMovie(*request, services.notifications()); });
    runWebsiteImportIfRequested(argc, argv, services);
    const std::optional<RenderRequest> frame = readOrExit(arguments, renderRequest);
    if (frame)
        runMode(argc, argv, [frame] { return render(*frame); });
}

} // namespace zoetra::HeadlessCommand
