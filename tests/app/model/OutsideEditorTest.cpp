// The open project outside the application, alone on fakes: the path on the
// clipboard, the code editors on the login shell's PATH, and the file manager.
#include "app/model/OutsideEditor.hpp"

#include "app/model/DesktopFailures.hpp"
#include "app/model/Notices.hpp"
#include "app/model/Selection.hpp"
#include "tests/testing/FakeDesktopServices.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// A folder of stand-in editors that is the login shell's whole PATH, and an
/// outside editor over it for the project at "/videos/Launch" while `open`.
struct OutsideEditorRig {
    // The members, editor included, are built before this body writes the stubs, so the programs
    // are found by a search made later, when an editor is asked for.
    explicit OutsideEditorRig(const std::vector<std::string>& installed)
    {
        for (const std::string& name : installed) {
            test::writeFile(bin.path() / name, "#!/bin/sh\n");
            std::filesystem::permissions(bin.path() / name, std::filesystem::perms::owner_all);
        }
    }
    // True once a program start or a reveal was recorded, whether or not it succeeded, so the
    // cases of failure can wait on it too.
    bool desktopAnswered() const { return !desktop->started.empty() || !desktop->revealed.empty(); }

    test::TemporaryFolder bin;
    const std::filesystem::path root = "/videos/Launch";
    // Read through the callback each time the project's folder is needed, so a test can close and
    // open the project on a living editor.
    bool open = true;
    std::shared_ptr<test::FakeDesktopServices> desktop = std::make_shared<test::FakeDesktopServices>();
    Notices notices;
    std::vector<ResolvedScene> scenes;
    Selection selection{[this]() -> const std::vector<ResolvedScene>& { return scenes; }};
    // Stays below bin, desktop, notices and selection, which its construction uses. Its callback
    // holds this rig's address, so a rig must not be copied or moved.
    OutsideEditor editor{std::make_shared<ShellEnvironment>(ShellEnvironment::Environment{
                             {"SHELL", "/nonexistent/shell"}, {"PATH", bin.path().string()}, {"HOME", "/nonexistent"}}),
                         desktop, notices, selection,
                         [this] { return open ? std::optional(root) : std::nullopt; }};
};

TEST(OutsideEditor, thePathAndTheEditorNeedAProject)
{
    // An editor is installed, so a missing program can't be the reason that nothing starts; only
    // the closed project can.
    OutsideEditorRig rig({"code"});
    rig.open = false;
    rig.editor.copyPath();
    rig.editor.openInEditor();
    EXPECT_FALSE(rig.desktop->clipboard);
    EXPECT_FALSE(rig.desktopAnswered());

    rig.open = true;
    rig.editor.copyPath();
    EXPECT_EQ(rig.desktop->clipboard, "/videos/Launch");
}

TEST(OutsideEditor, theFirstInstalledEditorOpensTheProjectAndTheScene)
{
    struct Case {
        const char* name;
        std::vector<std::string> installed;
        std::optional<std::string> scene;
        std::optional<std::string> started; ///< none: the file manager shows the target
    };
    // The rows fix the order of preference: cursor before code, and code before zed. "all three"
    // lists them the other way round, so the order in which they were installed does not decide.
    const Case cases[] = {
        {"code and zed", {"code", "zed"}, "b", "code"},
        {"zed under its other name", {"zeditor"}, "b", "zeditor"},
        {"all three", {"zed", "code", "cursor"}, std::nullopt, "cursor"},
        {"none", {}, "b", std::nullopt},
        {"none, no scene selected", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutsideEditorRig rig(c.installed);
        // The rig has no scenes at all, so the target follows from the selected id alone.
        rig.selection.selectScene(c.scene);
        rig.editor.openInEditor();
        // The desktop may be asked only after openInEditor has returned, so the test waits for a
        // recorded attempt before it looks at one.
        ASSERT_TRUE(test::waitUntil([&rig] { return rig.desktopAnswered(); }));
        // With "b" selected this is /videos/Launch/scenes/b, without a scene the project folder
        // itself.
        const auto target = c.scene ? rig.root / "scenes" / *c.scene : rig.root;
        if (c.started) {
            ASSERT_EQ(rig.desktop->started.size(), 1u);
            EXPECT_EQ(rig.desktop->started[0].program, rig.bin.path() / *c.started);
            // The project comes first and the target second. Without a selected scene both are the
            // same folder, and it is still passed twice.
            EXPECT_EQ(rig.desktop->started[0].arguments, (std::vector{rig.root.string(), target.string()}));
        } else {
            // Without an editor the file manager is shown the target only; the project folder is
            // not revealed as well.
            EXPECT_EQ(rig.desktop->revealed, std::vector{target});
        }
    }
}

TEST(OutsideEditor, whatTheDesktopCouldNotDoShowsWithWhatToInstall)
{
    struct Case {
        const char* name;
        bool editorInstalled;
        bool editorStarts;
        bool fileManagerInstalled;
        std::optional<std::string> error; ///< "editor": the editor-did-not-start text
    };
    // In the second row a file manager is there, yet the editor's own failure is what shows. Only
    // the last row, with neither an editor nor a file manager, asks for something to be installed.
    const Case cases[] = {
        {"the editor starts", true, true, false, std::nullopt},
        {"the editor does not start", true, false, true, "editor"},
        {"no editor, the file manager shows the folder", false, true, true, std::nullopt},
        {"neither", false, true, false, std::string(desktopFailures::noEditor)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutsideEditorRig rig(c.editorInstalled ? std::vector<std::string>{"code"} : std::vector<std::string>{});
        rig.desktop->programsStart = c.editorStarts;
        rig.desktop->fileManagerInstalled = c.fileManagerInstalled;
        rig.editor.openInEditor();
        ASSERT_TRUE(test::waitUntil([&rig] { return rig.desktopAnswered(); }));
        // The message contains the stub's full path, which exists only once the rig has made its
        // folder, so the table holds a marker that is replaced here.
        const std::optional<std::string> expected =
            c.error == "editor" ? std::optional(desktopFailures::editorDidNotStart(rig.bin.path() / "code")) : c.error;
        EXPECT_EQ(rig.notices.desktopError(), expected);
    }
}

} // namespace
} // namespace zoetra
