#include "app/HeadlessCommand.hpp"
#include "app/website/WebsiteImporter.hpp"

#include "kit/core/ArtDirectorProse.hpp"
#include "kit/core/Numbers.hpp"

#include <chrono>
#include <filesystem>

namespace zoetra::HeadlessCommand {
namespace {

std::string secondsSince(std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return numbers::fixed(elapsed.count(), 1);
}

QCoro::Task<void> importWebsite(QUrl address, std::filesystem::path project)
{
    const auto start = std::chrono::steady_clock::now();
    WebsiteImporter importer;
    const WebsiteFindings findings = co_await importer.read(address, project);
    printError("read in " + secondsSince(start) + "s\n");
    const ArtDirection direction = ArtDirectorProse::merge(findings, std::nullopt, ArtDirection{});
    printOut(direction.encoded() + "\n");
}

} // namespace

void runWebsiteImportIfRequested(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    const auto mode = argumentsAfter(arguments, "--import-website", 2);
    if (!mode)
        return;
    const auto address = WebsiteImporter::url((*mode)[0]);
    if (!address)
        return;
    const std::filesystem::path project = (*mode)[1];
    runMode(argc, argv, [=] { return importWebsite(*address, project); });
}

} // namespace zoetra::HeadlessCommand
