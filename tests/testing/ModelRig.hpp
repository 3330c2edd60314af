#pragma once

#include "app/model/EditorNavigation.hpp"
#include "app/session/AppModel.hpp"
#include "kit/web/player/PreviewEvent.hpp"
#include "tests/testing/FakeAgentHarness.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeFileWatcher.hpp"
#include "tests/testing/FakeNotificationCentre.hpp"
#include "tests/testing/FakeSceneBuilder.hpp"
#include "tests/testing/FakeToolHost.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/RunTask.hpp"
#include "tests/testing/SilentAudio.hpp"
#include "tests/testing/VirtualTimerSource.hpp"

#include <chrono>
#include <memory>

namespace zoetra::test {

/// The real application model over stand-ins for everything outside it:
/// virtual time, silent audio on that time, settings in memory (or the
/// test's), and recording fakes. The rig keeps what each fake records.
class ModelRig {
public:
    /// The login shell the rig's model sees does not exist, so its captured
    /// environment is `shell` itself (a PATH the test controls).
    explicit ModelRig(SettingsStore* settings = nullptr,
                      ShellEnvironment::Environment shell = {{"SHELL", "/nonexistent/shell"}, {"PATH", "/nonexistent"}})
        : ModelRig(settings, std::move(shell), ProjectLocks::ofThisProgram())
    {
    }

    /// Stands for a second Reelcraft on the machine: its holds on project
    /// folders are its own, not those of the test's program.
    struct AnotherProgram {};
    explicit ModelRig(AnotherProgram, SettingsStore* settings = nullptr)
        : ModelRig(settings, {{"SHELL", "/nonexistent/shell"}, {"PATH", "/nonexistent"}},
                   std::make_shared<ProjectLocks>())
    {
    }

    ModelRig(SettingsStore* settings, ShellEnvironment::Environment shell, std::shared_ptr<ProjectLocks> locks)
        : settings_(settings ? settings : &ownSettings_), shell_(std::move(shell)), locks_(std::move(locks))
    {
        builds->note = [this](const std::string& step) { trace.push_back(step); };
        model_ = std::make_unique<AppModel>(services());
        toolHost->note = [this](const std::string& step) { trace.push_back(step); };
    }

    /// Writes a one-scene project ("intro", 2 s) at `root`, as the sample and new videos start.
    static void writeSmallProject(const std::filesystem::path& root, const std::string& name = "Fixture")
    {
        writeFile(root / "timeline.json", R"({"version":1,"name":")" + name +
                                              R"(","fps":30,"width":1280,"height":720,"scenes":["intro"],"audio":[]})");
        writeFile(root / "scenes/intro/scene.json", R"({"id":"intro","duration":{"ms":2000},"layers":[]})");
    }

    AppModel& model() { return *model_; }
    /// The settings the model and the views share.
    SettingsStore& settings() { return *settings_; }
    /// Drops the model, as the application does when it quits.
    void dropModel() { model_.reset(); }

    /// Moves virtual time forward and runs what falls due.
    void advance(std::chrono::nanoseconds step) { timers->advance(step); }

    /// Builds a scene of the open project, cleanly or failing with `error`.
    void build(const std::string& sceneId, std::optional<std::string> error = std::nullopt)
    {
        builds->errors[sceneId] = error ? std::vector{*error} : std::vector<std::string>{};
        runTask(model_->build(sceneId));
    }
    /// The preview's report that a scene's module threw.
    void throwInPreview(const std::string& sceneId, std::string message)
    {
        model_->navigation().handlePreview({PreviewEvent::RuntimeError{sceneId, std::move(message)}});
    }

    /// What the fakes were asked to do, in order: "guides", "tool files",
    /// "watch", "history", "prepare", "build <id>", "import music", "read <address>",
    /// "prose by <harness id> <executable>".
    std::vector<std::string> trace;
    /// Failures the project operations throw when set.
    std::optional<std::string> failGuides;
    /// The guides' installation itself, when set (the real installer's, say);
    /// otherwise it writes nothing.
    std::function<std::vector<std::string>(const std::filesystem::path& root)> installGuides;
    std::optional<std::string> failMusicImport;
    /// The project operations' own record: the folders they created.
    std::vector<std::filesystem::path> createdProjects;

    std::shared_ptr<VirtualTimerSource> timers = std::make_shared<VirtualTimerSource>();
    std::shared_ptr<FakeSceneBuilder::Record> builds = std::make_shared<FakeSceneBuilder::Record>();
    std::shared_ptr<FakeFileChooser> fileChooser = std::make_shared<FakeFileChooser>();
    std::shared_ptr<FakeDesktopServices> desktop = std::make_shared<FakeDesktopServices>();
    FakeFileWatchers watchers;
    FakeNotifications notifications;
    /// The histories the model made, by project folder, newest last.
    std::vector<std::shared_ptr<FakeVersionHistory>> histories;
    /// While set, the checkpoints of the histories made from then on wait for it.
    std::optional<Completion<Done>> checkpointsWait;
    FakeToolHost* toolHost = nullptr;
    /// Completes the music imports of new videos; done at once unless replaced.
    Completion<Done> musicImported = [] {
        Completion<Done> done;
        done.resolve({});
        return done;
    }();
    /// The music importer the model uses in place of the stand-in, when set.
    std::function<QCoro::Task<DocumentChanges>(std::filesystem::path music, std::filesystem::path root)> musicImporter;
    /// Answers the website reads, which wait for it; the folders read into, in order.
    Completion<WebsiteImporter::Reading> websiteRead;
    std::vector<std::filesystem::path> websiteReadFolders;
    /// The website reader the model uses in place of `websiteRead`, when set
    /// (the real one, for a site on 127.0.0.1).
    std::function<QCoro::Task<WebsiteImporter::Reading>(QUrl address, std::filesystem::path root)> websiteReader;
    /// Answers the agent's prose for a website import, which waits for it.
    Completion<ArtDirectorProse::ProseReading> proseWritten;
    /// The agents the model's agent choice detects: none installed at first.
    FakeAgents agents;

private:
    AppModel::Services services()
    {
        return AppModel::Services{
            *settings_,
            timers,
            silentAudioOn(timers),
            std::make_shared<ShellEnvironment>(shell_),
            [builds = builds] { return std::make_unique<FakeSceneBuilder>(builds); },
            [this] {
                auto host = std::make_unique<FakeToolHost>();
                toolHost = host.get();
                return host;
            },
            [this](std::filesystem::path root) {
                trace.push_back("history");
                histories.push_back(std::make_shared<FakeVersionHistory>(std::move(root)));
                histories.back()->onPrepare = [this] { trace.push_back("prepare"); };
                histories.back()->checkpointsWait = checkpointsWait;
                return histories.back();
            },
            [this, make = watchers.factory()](std::filesystem::path root, FileWatcher::ChangeHandler onChange) {
                trace.push_back("watch");
                return make(std::move(root), std::move(onChange));
            },
            fileChooser,
            desktop,
            notifications.notifier(),
            projectOperations(),
            agents.catalogue(),
            locks_,
        };
    }

    ProjectOperations projectOperations()
    {
        return ProjectOperations{
            [this](const std::filesystem::path& root) {
                trace.push_back("guides");
                if (failGuides)
                    throw Error(*failGuides);
                return installGuides ? installGuides(root) : std::vector<std::string>{};
            },
            [this](const std::filesystem::path& destination) {
                createdProjects.push_back(destination);
                writeSmallProject(destination, "Sample");
            },
            [this](const std::filesystem::path& root, const Brief& brief, const std::optional<std::filesystem::path>&) {
                createdProjects.push_back(root);
                writeSmallProject(root, brief.name);
                writeFile(root / "storyboard.json", R"({"status":"drafting","targetSeconds":20,"cards":[]})");
                writeFile(root / Brief::fileName, brief.encoded());
            },
            // A coroutine lambda keeps only a pointer to its closure, which goes
            // with the session that holds these operations: each coroutine
            // below takes the rig as a parameter, copied into its own frame.
            [this](std::filesystem::path music, std::filesystem::path root) {
                return importMusic(this, std::move(music), std::move(root));
            },
            [this](QUrl address, std::filesystem::path root) {
                return readWebsite(this, std::move(address), std::move(root));
            },
            [this](WebsiteFindings, std::shared_ptr<const AgentHarness> harness, AgentInstallation installation) {
                return writeProse(this, std::move(harness), std::move(installation));
            },
        };
    }

    static QCoro::Task<DocumentChanges> importMusic(ModelRig* rig, std::filesystem::path music,
                                                    std::filesystem::path root)
    {
        rig->trace.push_back("import music");
        if (rig->musicImporter)
            co_return co_await rig->musicImporter(std::move(music), std::move(root));
        co_await rig->musicImported;
        if (rig->failMusicImport)
            throw Error(*rig->failMusicImport);
        const std::string analysis = R"({"file":"assets/audio/music.m4a","bpm":120,"beats":[0],"downbeats":[0]})";
        writeFile(root / "audio.json", analysis);
        writeFile(root / ".zoetra/waveform.json", R"({"rate":100,"peaks":[0.5]})");
        co_return DocumentChanges{{DocumentChange::written("audio.json", analysis)}, {}};
    }

    static QCoro::Task<WebsiteImporter::Reading> readWebsite(ModelRig* rig, QUrl address, std::filesystem::path root)
    {
        rig->trace.push_back("read " + address.toString().toStdString());
        rig->websiteReadFolders.push_back(root);
        if (rig->websiteReader) {
            auto reading = rig->websiteReader(std::move(address), std::move(root));
            co_return co_await reading;
        }
        co_return co_await rig->websiteRead;
    }

    static QCoro::Task<ArtDirectorProse::ProseReading> writeProse(ModelRig* rig,
                                                                  std::shared_ptr<const AgentHarness> harness,
                                                                  AgentInstallation installation)
    {
        rig->trace.push_back("prose by " + harness->id() + " " + installation.executable.string());
        co_return co_await rig->proseWritten;
    }

    InMemorySettingsStore ownSettings_;
    SettingsStore* settings_;
    ShellEnvironment::Environment shell_;
    std::shared_ptr<ProjectLocks> locks_;
    std::unique_ptr<AppModel> model_;
};

} // namespace zoetra::test
