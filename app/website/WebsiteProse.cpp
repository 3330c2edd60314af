#include "app/website/WebsiteImporter.hpp"

#include "kit/agents/AgentHarness.hpp"
#include "kit/agents/AgentSession.hpp"
#include "kit/core/io/TemporaryName.hpp"
#include "kit/core/website/ArtDirectorProse.hpp"
#include "kit/support/FolderCreation.hpp"

#include <system_error>

namespace zoetra {
namespace {

/// The folder the art-director run works in, removed with everything in it
/// however the run ends.
class TemporaryRunFolder {
public:
    TemporaryRunFolder()
        : path_(std::filesystem::temp_directory_path() / temporaryName::make())
    {
        createFolders(path_);
    }
    ~TemporaryRunFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryRunFolder(const TemporaryRunFolder&) = delete;
    TemporaryRunFolder& operator=(const TemporaryRunFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

QCoro::Task<std::string> WebsiteImporter::askArtDirector(WebsiteFindings findings,
                                                         std::shared_ptr<const AgentHarness> harness,
                                                         AgentInstallation installation)
{
    // The prompt carries the website's own text, so the agent gets no tools to act on it with.
    const std::unique_ptr<AgentHarness> agent = harness->withoutTools();
    const AgentMessage message{ArtDirectorProse::prompt(findings), std::nullopt};
    const TemporaryRunFolder folder;
    const std::shared_ptr<AgentSession> session =
        co_await agent->startSession(installation, folder.path(), SessionScope::project(), std::nullopt, std::nullopt);
    const std::unique_ptr<AgentEventStream> stream = session->send(message);
    std::string reply;
    while (true) {
        const std::optional<AgentEvent> event = co_await stream->next();
        if (!event)
            break;
        if (const auto* text = event->as<AgentEvent::Text>())
            reply += text->text;
        else if (const auto* failure = event->as<AgentEvent::Failure>())
            throw ImportError::unreachable(failure->message);
    }
    co_return reply;
}

QCoro::Task<ArtDirectorProse::ProseReading> WebsiteImporter::writeProse(WebsiteFindings findings,
                                                                        std::shared_ptr<const AgentHarness> harness,
                                                                        AgentInstallation installation)
{
    const std::string reply = co_await askArtDirector(std::move(findings), std::move(harness), std::move(installation));
    ArtDirectorProse::ProseReading reading = ArtDirectorProse::readReply(reply);
    co_return reading;
}

} // namespace zoetra
