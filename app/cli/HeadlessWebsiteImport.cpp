#include "app/cli/HeadlessCommand.hpp"
#include "app/cli/UsageError.hpp"
#include "app/website/WebsiteImporter.hpp"

#include "kit/agents/AgentChoice.hpp"
#include "kit/core/text/Numbers.hpp"
#include "kit/core/website/ArtDirectorProse.hpp"
#include "kit/support/SettingsStore.hpp"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace zoetra::HeadlessCommand {
namespace {

void print(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

std::string secondsSince(std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return numbers::fixed(elapsed.count(), 1);
}

/// The agent the user chose in the application, set up for a quick job.
struct QuickAgent {
    std::shared_ptr<AgentHarness> harness;
    AgentInstallation installation;
};

/// Detects the installed agents; none when no agent is installed or chosen.
QCoro::Task<std::optional<QuickAgent>> quickAgent(Services services)
{
    AgentChoice agents(services.settings, services.shell);
    co_await agents.detect();
    std::shared_ptr<AgentHarness> harness = agents.quickHarness();
    const std::optional<AgentChoice::Option> selected = agents.selected();
    if (!harness || !selected || !selected->installation)
        co_return std::nullopt;
    std::optional<QuickAgent> agent = QuickAgent{std::move(harness), *selected->installation};
    co_return agent;
}

QCoro::Task<void> importWebsite(QUrl address, std::filesystem::path project, bool askAgent, Services services)
{
    try {
        const auto start = std::chrono::steady_clock::now();
        WebsiteImporter importer;
        const WebsiteImporter::Reading reading = co_await importer.read(address, project);
        print(stderr, "read in " + secondsSince(start) + "s\n");
        if (reading.logoNotSaved)
            print(stderr, *reading.logoNotSaved + "\n");
        const WebsiteFindings& findings = reading.findings;
        std::optional<ArtDirection> prose;
        if (askAgent) {
            const std::optional<QuickAgent> agent = co_await quickAgent(services);
            if (agent) {
                const ArtDirectorProse::ProseReading reading =
                    co_await WebsiteImporter::writeProse(findings, agent->harness, agent->installation);
                prose = reading.prose;
                print(stderr, reading.missing ? "no prose after " + secondsSince(start) + "s: " + *reading.missing + "\n"
                                              : "prose in " + secondsSince(start) + "s\n");
            }
        }
        const ArtDirection direction = ArtDirectorProse::merge(findings, prose, ArtDirection{});
        print(stdout, direction.encoded() + "\n");
    } catch (const std::exception& error) {
        print(stderr, std::string(error.what()) + "\n");
        QCoreApplication::exit(1);
        co_return;
    }
    QCoreApplication::exit(0);
}

} // namespace

void runWebsiteImportIfRequested(int& argc, char** argv, const Services& services)
{
    const QStringList arguments = argumentList(argc, argv);
    const auto mode = argumentsAfter(arguments, QStringLiteral("--import-website"), 2);
    if (!mode)
        return;
    const auto address = WebsiteImporter::url(mode->at(0).toStdString());
    if (!address) {
        print(stderr, "--import-website: \"" + mode->at(0).toStdString() + "\" is not a web address\n");
        std::exit(UsageError::exitStatus);
    }
    const std::filesystem::path project(mode->at(1).toStdString());
    const bool askAgent = !arguments.contains(QStringLiteral("--no-agent"));
    runMode(argc, argv, [address, project, askAgent, services] {
        return importWebsite(*address, project, askAgent, services);
    });
}

} // namespace zoetra::HeadlessCommand
