// The logo's whole choice on the model's concerns: the open panel stays open
// while the test decides whether the model is still there when it answers.
#include "app/views/artdirection/LogoFile.hpp"

#include "tests/testing/Files.hpp"
#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "kit/support/TaskSleep.hpp"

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

/// Runs the choice and notes when it has ended.
QCoro::Task<void> chooseAndNote(logoFile::Concerns concerns, std::shared_ptr<FileChooser> files, bool* ended)
{
    co_await logoFile::choose(concerns, std::move(files));
    *ended = true;
}

TEST(LogoFile, aPanelAnsweredAfterTheModelWentTouchesNothing)
{
    struct Case {
        const char* name;
        bool modelGoes;
    };
    for (const Case c : {Case{"the model stays", false}, Case{"the model goes while the panel is open", true}}) {
        SCOPED_TRACE(c.name);
        test::ProjectFixture project{{{"a"}}};
        test::TemporaryFolder outside;
        test::writeFile(outside.path() / "mark.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        test::ModelRig rig;
        AppModel& model = rig.model();
        model.open(project.root(), true);
        const auto panel = std::make_shared<OpenPanel>();
        bool ended = false;
        detach(chooseAndNote({model.timing(), model.projectFiles(), model.artDirection()}, panel, &ended));
        if (c.modelGoes)
            rig.dropModel();
        panel->answer.resolve(outside.path() / "mark.svg");
        ASSERT_TRUE(test::waitUntil([&ended] { return ended; }));
        EXPECT_EQ(std::filesystem::exists(project.root() / "assets/mark.svg"), !c.modelGoes);
        if (!c.modelGoes)
            EXPECT_EQ(model.artDirection().current()->logo->file, "assets/mark.svg");
    }
}

} // namespace zoetra::logoFileTest
