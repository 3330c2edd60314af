// The logo's whole choice on the concerns it is handed, alone: the open panel
// stays open while the test decides whether the art direction is still there
// when it answers.
#include "app/views/artdirection/LogoFile.hpp"

#include "app/model/EditHistory.hpp"
#include "app/model/ProjectArtDirection.hpp"
#include "app/model/ProjectFiles.hpp"
#include "app/model/OpenProject.hpp"
#include "kit/support/TaskSleep.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/FakeVersionHistory.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/HistoryOverFakes.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/VirtualTimerSource.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

namespace zoetra::logoFileTest {

/// A file chooser whose logo panel stays open until `answer` is resolved.
class OpenPanel : public test::FakeFileChooser {
public:
    QCoro::Task<std::optional<std::filesystem::path>> chooseFile(std::string, std::vector<std::string>) override
    {
        const Completion<std::optional<std::filesystem::path>> waiting = answer;
        co_return co_await waiting;
    }
    Completion<std::optional<std::filesystem::path>> answer;
};

/// An open project's documents, history, project files and art direction, the
/// last of which the test can drop.
struct LogoRig : test::HistoryOverFakes {
    LogoRig() { openProject.reload(project.root()); }

    test::ProjectFixture project{{{"a"}}};
    OpenProject openProject;
    ProjectFiles files{openProject, history};
    std::unique_ptr<ProjectArtDirection> art =
        std::make_unique<ProjectArtDirection>(timers, history, [this] { return openProject.root(); });
};

/// Runs the choice and notes when it has ended.
QCoro::Task<void> chooseAndNote(logoFile::Concerns concerns, std::shared_ptr<FileChooser> files, bool* ended)
{
    co_await logoFile::choose(concerns, std::move(files));
    *ended = true;
}

TEST(LogoFile, aPanelAnsweredAfterTheArtDirectionWentTouchesNothing)
{
    struct Case {
        const char* name;
        bool artGoes;
    };
    for (const Case c : {Case{"the art direction stays", false}, Case{"it goes while the panel is open", true}}) {
        SCOPED_TRACE(c.name);
        LogoRig rig;
        test::TemporaryFolder outside;
        test::writeFile(outside.path() / "mark.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        const auto panel = std::make_shared<OpenPanel>();
        bool ended = false;
        detach(chooseAndNote({rig.openProject, rig.files, *rig.art}, panel, &ended));
        if (c.artGoes)
            rig.art.reset();
        panel->answer.resolve(outside.path() / "mark.svg");
        ASSERT_TRUE(test::waitUntil([&ended] { return ended; }));
        EXPECT_EQ(std::filesystem::exists(rig.project.root() / "assets/mark.svg"), !c.artGoes);
        if (!c.artGoes) {
            EXPECT_EQ(rig.art->current()->logo->file, "assets/mark.svg");
        }
    }
}

} // namespace zoetra::logoFileTest
