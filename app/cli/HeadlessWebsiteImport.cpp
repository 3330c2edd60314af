#include "app/cli/HeadlessCommand.hpp"
#include "app/website/WebsiteImporter.hpp"

#include "kit/core/ArtDirectorProse.hpp"
#include "kit/core/Numbers.hpp"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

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

QCoro::Task<void> importWebsite(QUrl address, std::filesystem::path project)
{
    try {
        const auto start = std::chrono::steady_clock::now();
        WebsiteImporter importer;
        const WebsiteFindings findings = co_await importer.read(address, project);
        print(stderr, "read in " + secondsSince(start) + "s\n");
        const ArtDirection direction = ArtDirectorProse::merge(findings, std::nullopt, ArtDirection{});
        print(stdout, direction.encoded() + "\n");
    } catch (const std::exception& error) {
        print(stderr, std::string(error.what()) + "\n");
        QCoreApplication::exit(1);
        co_return;
    }
    QCoreApplication::exit(0);
}

} // namespace

void runWebsiteImportIfRequested(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto mode = argumentsAfter(arguments, QStringLiteral("--import-website"), 2);
    if (!mode)
        return;
    const auto address = WebsiteImporter::url(mode->at(0).toStdString());
    if (!address)
        return;
    const std::filesystem::path project(mode->at(1).toStdString());
    runMode(argc, argv, [address, project] { return importWebsite(*address, project); });
}

} // namespace zoetra::HeadlessCommand
