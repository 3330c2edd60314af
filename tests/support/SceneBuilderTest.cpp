/*
 * Builds small scenes with the real esbuild and checks the result, the module on disk and what is
 * left in .zoetra/build. The fixture gives each test a temporary folder as project; write fills
 * it, builder.build returns a task, and runTask gives back its result or throws its error. Trouble
 * found in the sources comes back in BuildResult::errors, while a bad scene id, a linked build
 * folder or a failed launch throws. A build that fails over a scene's sources must leave the
 * earlier module in place.
 */
#include "kit/support/SceneBuilder.hpp"

#include "kit/core/Error.hpp"
#include "kit/core/io/FileReading.hpp"
#include "kit/core/io/TemporaryName.hpp"
#include "kit/core/project/Project.hpp"
#include "kit/resources/ZoetraResources.hpp"
#include "kit/support/ProcessLaunchError.hpp"
#include "kit/support/ProcessRunner.hpp"
#include "testing/Files.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::runTask;

// GoogleTest makes a new object of this class for each test, so the folder and project are never
// shared between tests.
class SceneBuilderTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
    Project project;
    SceneBuilder builder{ZoetraResources::esbuild()};

    // Some tests move project.root to a subfolder later. They do it before building, and pass
    // project.root to build each time.
    void SetUp() override { project.root = folder.path(); }

    // Paths are relative to the temporary folder, not to project.root, so a test that moves the
    // root has to name the subfolder itself. Missing parents are made, and an existing file is
    // replaced.
    void write(const fs::path& relative, const std::string& content)
    {
        fs::create_directories((folder.path() / relative).parent_path());
        std::ofstream(folder.path() / relative, std::ios::binary) << content;
    }

    /// The id of a process that has ended (and been reaped).
    static int endedProcessId()
    {
        // The shell prints its own process id. The run is over once its output is returned, so the
        // id belongs to a process that has ended; stoi stops at the newline after the digits.
        ProcessSpec spec{.executable = "/bin/sh", .arguments = {"-c", "echo $$"}};
        return std::stoi(runTask(ProcessRunner::run(std::move(spec))).standardOutput);
    }

    /// Every module name the bundle still imports.
    static std::set<std::string> importedModules(const std::string& module)
    {
        // Matches from "x", import "x" and import("x"), with either kind of quote; group 1 is the
        // bare name. The set folds repeated imports into one.
        static const std::regex specifier(R"((?:\bfrom|\bimport)\s*\(?\s*["']([^"']+)["'])");
        std::set<std::string> names;
        for (std::sregex_iterator match(module.begin(), module.end(), specifier), end; match != end; ++match)
            names.insert((*match)[1]);
        return names;
    }
};

TEST_F(SceneBuilderTest, EntryListsComponentsThenSceneFilesInPathOrder)
{
    write("components/Button.tsx", "");
    write("scenes/intro/Title.tsx", "");
    write("scenes/intro/lib/util.ts", "");
    // None of these is a source file of the entry:
    write("scenes/intro/types.d.ts", "");
    // A leading dot hides a file, and also everything below a folder so named.
    write("scenes/intro/.hidden.tsx", "");
    write("scenes/intro/.cache/x.js", "");
    write("scenes/intro/node_modules/x/index.js", "");
    write("scenes/intro/style.css", "");
    // Extensions are matched by case, so .TSX is no source.
    write("scenes/intro/Logo.TSX", "");
    write("scenes/outro/Other.tsx", "");

    // The numbering runs on from the components into the scene's files. Each path climbs two
    // folders because the entry lies in .zoetra/build: ./../../ is the project folder. Title.tsx
    // comes before lib/util.ts since uppercase letters sort before lowercase ones.
    EXPECT_EQ(SceneBuilder::entrySource("intro", project),
              "export * as m0 from \"./../../components/Button.tsx\"\n"
              "export * as m1 from \"./../../scenes/intro/Title.tsx\"\n"
              "export * as m2 from \"./../../scenes/intro/lib/util.ts\"\n");
}

TEST_F(SceneBuilderTest, EntryOfASceneWithoutSourcesExportsNothing)
{
    fs::create_directories(folder.path() / "scenes/empty");
    EXPECT_EQ(SceneBuilder::entrySource("empty", project), "export {}\n");

    // A scene folder with no sources is not an error: the entry still exports something valid, so
    // esbuild has a module to make.
    const BuildResult result = runTask(builder.build("empty", project.root));
    EXPECT_TRUE(result.succeeded()) << result.errors.front();
    EXPECT_TRUE(fs::exists(folder.path() / ".zoetra/build/empty.mjs"));
    EXPECT_EQ(readWholeFile(folder.path() / ".zoetra/build/empty.entry.ts"), "export {}\n");
}

TEST_F(SceneBuilderTest, EntryQuotesFileNamesItCannotWriteVerbatim)
{
    write("scenes/intro/say \"hi\" \\ there.tsx", "");
    EXPECT_EQ(SceneBuilder::entrySource("intro", project),
              "export * as m0 from \"./../../scenes/intro/say \\\"hi\\\" \\\\ there.tsx\"\n");
}

TEST_F(SceneBuilderTest, CommandLineKeepsTheRuntimeExternal)
{
    // The packages marked external stay as imports in the module instead of being bundled in. With
    // std::nullopt as the last argument the configuration passed is an empty object.
    EXPECT_EQ(SceneBuilder::arguments("/p/.zoetra/build/intro.entry.ts", "/p/.zoetra/build/intro.mjs",
                                      "/p/.zoetra/build/intro.json", std::nullopt),
              (std::vector<std::string>{
                  "scene=/p/.zoetra/build/intro.entry.ts", "--bundle", "--format=esm", "--jsx=automatic",
                  "--target=chrome102", "--outfile=/p/.zoetra/build/intro.mjs",
                  "--metafile=/p/.zoetra/build/intro.json", "--log-level=error",
                  "--color=false", "--sourcemap=inline", "--loader:.png=dataurl", "--loader:.jpg=dataurl",
                  "--loader:.svg=text", "--tsconfig-raw={}", "--external:react", "--external:react/jsx-runtime",
                  "--external:react-dom", "--external:react-dom/client", "--external:@zoetra/runtime"}));
}

TEST_F(SceneBuilderTest, AnEqualsSignInTheSceneIdOrTheProjectFolderChangesNothing)
{
    // esbuild reads "a=b" on its command line as the entry b named a.
    project.root = folder.path() / "x=y";
    // The id "=" gives =.entry.ts and =.mjs, the case where the sign comes first in the file name;
    // "intro" leaves only the one in the project folder x=y.
    for (const char* sceneId : {"a=b", "=", "intro"}) {
        SCOPED_TRACE(sceneId);
        write(fs::path("x=y/scenes") / sceneId / "Title.tsx", "export const title = 'built ' + 'whole';\n");
        const BuildResult result = runTask(builder.build(sceneId, project.root));
        ASSERT_TRUE(result.succeeded()) << result.errors.front();
        EXPECT_EQ(result.output, project.root / ".zoetra/build" / (std::string(sceneId) + ".mjs"));
        // The text is found whether or not esbuild joins the two strings. The inline source map
        // can't match by accident, since it is base64 and has no spaces.
        EXPECT_NE(readWholeFile(result.output).find("built "), std::string::npos);
    }
}

TEST_F(SceneBuilderTest, ABuildFolderReachedThroughALinkIsRefused)
{
    test::TemporaryFolder outside;
    write("scenes/intro/Title.tsx", "export const title = 1;\n");
    fs::create_symlink(outside.path(), folder.path() / ".zoetra");
    try {
        runTask(builder.build("intro", project.root));
        ADD_FAILURE() << "built through the link";
    } catch (const Error& error) {
        EXPECT_EQ(error.description(), ".zoetra is a link, not a folder inside the project; nothing was changed");
    }
    // The entry, the module and the metafile all belong in the build folder, so an empty target
    // shows that the link is refused before the first write.
    EXPECT_TRUE(fs::is_empty(outside.path()));
}

TEST_F(SceneBuilderTest, BuildsAModuleThatImportsOnlyTheRuntimesExternals)
{
    // JSX here makes esbuild add an import of react/jsx-runtime that no source spells out, because
    // of --jsx=automatic.
    write("components/Badge.tsx",
          "import { useState } from 'react';\n"
          "export function Badge({ label }: { label: string }) { const [n] = useState(1); return <b>{label}{n}</b>; }\n");
    write("scenes/intro/Title.tsx",
          "import { createRoot } from 'react-dom/client';\n"
          "import { useScene } from '@zoetra/runtime';\n"
          "import { Badge } from '../../components/Badge';\n"
          "import { shout } from './lib/util';\n"
          "import logo from './logo.svg';\n"
          "export const root = createRoot;\n"
          "export function Title() { useScene(); return <h1 title={logo}><Badge label={shout('hi')} /></h1>; }\n");
    write("scenes/intro/lib/util.ts", "export const shout = (text: string): string => text.toUpperCase() + '!';\n");
    write("scenes/intro/logo.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");

    const BuildResult result = runTask(builder.build("intro", project.root));
    ASSERT_TRUE(result.succeeded()) << result.errors.front();
    EXPECT_EQ(result.sceneId, "intro");
    EXPECT_EQ(result.output, folder.path() / ".zoetra/build/intro.mjs");
    EXPECT_GT(result.duration.count(), 0);

    const std::string module = readWholeFile(result.output);
    // react comes from Badge's useState and react/jsx-runtime from the JSX. react-dom itself is
    // external too but absent, since nothing imports it.
    EXPECT_EQ(importedModules(module),
              (std::set<std::string>{"react", "react/jsx-runtime", "react-dom/client", "@zoetra/runtime"}));
    EXPECT_NE(module.find("toUpperCase"), std::string::npos) << "local modules are bundled in";
    EXPECT_NE(module.find("sourceMappingURL=data:"), std::string::npos);
    // The inputs are absolute paths, so the expected ones are made absolute and normalised as
    // well. Both sides become sets, as the order of the inputs doesn't matter. The generated entry
    // counts as an input.
    const fs::path root = fs::absolute(folder.path()).lexically_normal();
    EXPECT_EQ(std::set<fs::path>(result.inputs.begin(), result.inputs.end()),
              (std::set<fs::path>{root / ".zoetra/build/intro.entry.ts", root / "components/Badge.tsx",
                                  root / "scenes/intro/Title.tsx", root / "scenes/intro/lib/util.ts",
                                  root / "scenes/intro/logo.svg"}))
        << "every file the build read, and only those";
    // Work files carry a name that temporaryName::owner recognises; a finished build must leave
    // none of them.
    for (const auto& entry : fs::directory_iterator(folder.path() / ".zoetra/build"))
        EXPECT_FALSE(temporaryName::owner(entry.path().filename().string())) << entry.path();
}

// A scene that imports a source that never ends would hold its build (and
// every render waiting for it) for ever; reading /dev/zero also eats memory,
// gigabytes of it before any time limit ends it.
TEST_F(SceneBuilderTest, ABuildThatNeverEndsIsStoppedAtTheTimeOrMemoryLimit)
{
    write("scenes/zero/Zero.tsx", "import zero from '/dev/zero';\nexport const z = zero;\n");
    fs::create_directories(folder.path() / "scenes/fifo");
    // Nobody writes to this pipe, so opening it for reading waits without end and uses no memory.
    // That leaves the time limit as the one thing that can stop the build. The .ts ending makes
    // the pipe a source of the scene.
    ASSERT_EQ(::mkfifo((folder.path() / "scenes/fifo/Feed.ts").c_str(), 0600), 0);
    struct Case {
        const char* scene;
        std::chrono::milliseconds timeLimit;
        const char* error;
    };
    // /dev/zero gets a time limit it never reaches, so that only the memory limit can stop it.
    const Case cases[] = {
        {"zero", 120s, "The build used too much memory"},
        {"fifo", 2s, "The build took too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const SceneBuilder limited(ZoetraResources::esbuild(), c.timeLimit);
        const BuildResult result = runTask(limited.build(c.scene, project.root));
        // The limit's message must be the only error, with no output of the stopped process beside
        // it.
        EXPECT_EQ(result.errors, std::vector<std::string>{c.error});
        // Neither scene was built before, so a module here could only be a partial one.
        EXPECT_FALSE(fs::exists(result.output));
        for (const auto& entry : fs::directory_iterator(folder.path() / ".zoetra/build"))
            EXPECT_FALSE(temporaryName::owner(entry.path().filename().string())) << entry.path();
    }
}

TEST_F(SceneBuilderTest, ABundleThatReadsAFileOutsideTheProjectIsRefusedNamingTheImport)
{
    test::TemporaryFolder outside;
    test::writeFile(outside.path() / "secret.json", "{\"word\": \"SECRET\"}\n");
    test::writeFile(outside.path() / "secret.txt", "SECRET\n");
    test::writeFile(outside.path() / "Evil.tsx", "export const evil = 'SECRET';\n");
    // Worked out from the folder of the importing file, as esbuild resolves a relative import from
    // there. lexically_relative only compares the path texts and gives something that begins with
    // "../".
    const std::string upwards = (outside.path() / "secret.json").lexically_relative(folder.path() / "scenes/intro").string();
    const std::string absolute = (outside.path() / "secret.txt").string();
    struct Case {
        const char* what;
        std::string import; ///< what scenes/intro/Title.tsx imports; none for a linked component
        std::string error;
    };
    const Case cases[] = {
        {"a path upwards", upwards, "\"" + upwards + "\" in scenes/intro/Title.tsx leads outside the project"},
        {"an absolute path", absolute, "\"" + absolute + "\" in scenes/intro/Title.tsx leads outside the project"},
        {"a path alias of tsconfig.json", "@outside/secret.json",
         "\"@outside/secret.json\" in scenes/intro/Title.tsx leads outside the project"},
        {"a component that is a link", "", "components/Evil.tsx leads outside the project"},
    };
    // The alias sends @outside/secret.json to the outside folder. The error is still expected to
    // quote the import as the source spells it, not the path it resolves to.
    write("tsconfig.json", "{\"compilerOptions\": {\"baseUrl\": \".\", \"paths\": {\"@outside/*\": [\""
                               + outside.path().string() + "/*\"]}}}\n");
    write("scenes/intro/Title.tsx", "export const title = 'mine';\n");
    // One good build comes first, so that there is a module each refused build can be checked
    // against.
    ASSERT_TRUE(runTask(builder.build("intro", project.root)).succeeded());
    const std::string earlier = readWholeFile(folder.path() / ".zoetra/build/intro.mjs");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the link of a previous case; removing a file that isn't there does nothing
        // and doesn't throw.
        fs::remove(folder.path() / "components/Evil.tsx");
        // No import is needed for the linked component: the entry exports everything in
        // components, so the link is read even though Title.tsx never mentions it. That is why its
        // error names no importing file.
        if (c.import.empty()) {
            fs::create_directories(folder.path() / "components");
            fs::create_symlink(outside.path() / "Evil.tsx", folder.path() / "components/Evil.tsx");
            write("scenes/intro/Title.tsx", "export const title = 'mine';\n");
        } else {
            write("scenes/intro/Title.tsx", "import secret from '" + c.import + "';\nexport const title = secret;\n");
        }
        const BuildResult result = runTask(builder.build("intro", project.root));
        EXPECT_EQ(result.errors, std::vector<std::string>{c.error});
        EXPECT_EQ(readWholeFile(folder.path() / ".zoetra/build/intro.mjs"), earlier);
        // Goes through all that is left in the folder, not only the module, since the metafile or
        // a leftover work file could carry the text as well.
        for (const auto& entry : fs::directory_iterator(folder.path() / ".zoetra/build"))
            EXPECT_EQ(readWholeFile(entry.path()).find("SECRET"), std::string::npos) << entry.path();
    }
}

// esbuild reads configurations the metafile never lists: one a project's
// tsconfig.json extends (whose text, when it is no configuration, shows in the
// build's error) and one in any folder above the project.
TEST_F(SceneBuilderTest, ABuildFollowsNoConfigurationFromOutsideTheProject)
{
    // The project sits one level down so that the test controls the folder above it too.
    project.root = folder.path() / "project";
    test::TemporaryFolder outside;
    test::writeFile(outside.path() / "secret.txt", "password: SECRET\n");
    const std::string upwards = (outside.path() / "secret.txt").lexically_relative(project.root).string();
    const std::string escaped = "{\"ext\\u0065nds\": \"" + (outside.path() / "secret.txt").string() + "\"}";
    struct Case {
        const char* what;
        std::string config; ///< project/tsconfig.json; none for a link to the outside file
        std::string error;  ///< none for a build that succeeds
    };
    // An empty config stands for a link and "-" for no tsconfig.json at all. An empty error means
    // the build has to succeed.
    const Case cases[] = {
        {"extends upwards", "{\"extends\": \"" + upwards + "\"}",
         "\"" + upwards + "\" in tsconfig.json leads outside the project"},
        {"extends spelled with an escape, after a comment", "// mine\n" + escaped,
         "\"" + (outside.path() / "secret.txt").string() + "\" in tsconfig.json leads outside the project"},
        {"extends a package", "{\"extends\": [\"./base.json\", \"@tsconfig/strictest\"]}",
         "\"@tsconfig/strictest\" in tsconfig.json names no file of the project"},
        {"a link", "", "tsconfig.json: tsconfig.json is a link, not a file inside the project"},
        {"extends a file of the project", "{\"extends\": \"./base\"}", ""},
        {"none: the folder above is not read", "-", ""},
    };
    // The folder above the project asks for another JSX runtime, which cannot be found.
    write("tsconfig.json", "{\"compilerOptions\": {\"jsxImportSource\": \"OUTSIDE\"}}");
    write("project/base.json", "{\"compilerOptions\": {\"baseUrl\": \".\", \"paths\": {\"@ui/*\": [\"components/*\"]}}}");
    write("project/components/Label.ts", "export const label = 'inside';\n");
    // The JSX matters: were the configuration above the project read, this line would need a
    // runtime from OUTSIDE and the build would fail.
    write("project/scenes/intro/Title.tsx", "export const title = <b>hi</b>;\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the link itself when there is one, never the file it points to.
        fs::remove(project.root / "tsconfig.json");
        if (c.config.empty())
            fs::create_symlink(outside.path() / "secret.txt", project.root / "tsconfig.json");
        else if (c.config != "-")
            write("project/tsconfig.json", c.config);
        // The cases that succeed need different sources. Extending ./base is proved by an import
        // through the alias, and the case without a configuration must drop that import again, as
        // nothing defines @ui there.
        if (c.error.empty())
            write("project/scenes/intro/Title.tsx",
                  c.config == "-" ? "export const title = <b>hi</b>;\n"
                                  : "import { label } from '@ui/Label';\nexport const title = <b>{label}</b>;\n");
        const BuildResult result = runTask(builder.build("intro", project.root));
        EXPECT_EQ(result.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        for (const auto& entry : fs::directory_iterator(project.root / ".zoetra/build"))
            EXPECT_EQ(readWholeFile(entry.path()).find("SECRET"), std::string::npos) << entry.path();
    }
}

// esbuild reads the package descriptions of every folder above a source; the
// metafile shows none of them, and a file it left out only as "(disabled):…".
TEST_F(SceneBuilderTest, ABuildFollowsNoPackageDescriptionFromOutsideTheProject)
{
    project.root = folder.path() / "project";
    // The expected errors quote this absolute path, since the description lies outside the project
    // and has no path inside it.
    const std::string above = (folder.path() / "package.json").string();
    struct Case {
        const char* what;
        std::string outside; ///< the description above the project; empty for none
        std::string own;     ///< the project's own; empty for none
        std::string error;   ///< none for a build that succeeds
    };
    // Which description counts depends on the field. An own description of {} is enough to shield
    // the project from sideEffects and imports above it, but not from a browser map: that takes a
    // browser field of its own, as {"browser": {}} shows. The imports case is refused for having
    // the field at all, since no source here uses "#t".
    const Case cases[] = {
        {"leaves a component out", R"({"browser": {"./project/components/Headline.tsx": false}})", "",
         above + R"( outside the project would change how its scenes are built ("browser"))"},
        {"swaps a component", R"({"browser": {"./project/components/Headline.tsx": "./project/components/Other.tsx"}})",
         "{}", above + R"( outside the project would change how its scenes are built ("browser"))"},
        {"drops a side-effect import", R"({"sideEffects": false})", "",
         above + R"( outside the project would change how its scenes are built ("sideEffects"))"},
        {"resolves # imports", R"({"imports": {"#t": "./project/components/Other.tsx"}})", "",
         above + R"( outside the project would change how its scenes are built ("imports"))"},
        {"the project's own description comes first", R"({"sideEffects": false, "imports": {}})", "{}", ""},
        {"its own browser map comes first", R"({"browser": {"./x.js": false}})", R"({"browser": {}})", ""},
        {"its own map leaving its own file out", "", R"({"browser": {"./components/Headline.tsx": false}})",
         "components/Headline is left out of the build by a package description"},
        {"nothing above", "", "", ""},
    };
    // HEADLINE, OTHER and RAN each occur in one file only, so the module's text tells which files
    // went into it.
    write("project/components/Headline.tsx", "export const headline = 'HEADLINE';\n");
    write("project/components/Other.tsx", "export const headline = 'OTHER';\n");
    // Imported for its effect alone, with no name taken from it; that is the kind of import
    // "sideEffects": false lets esbuild drop.
    write("project/components/side.ts", "(globalThis as any).ran = 'RAN';\n");
    write("project/scenes/intro/Title.tsx",
          "import { headline } from '../../components/Headline';\nimport '../../components/side';\n"
          "export const title = headline;\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both descriptions go before each case, because a case with an empty text writes none and
        // would otherwise inherit the last one.
        fs::remove(folder.path() / "package.json");
        fs::remove(project.root / "package.json");
        if (!c.outside.empty())
            write("package.json", c.outside);
        if (!c.own.empty())
            write("project/package.json", c.own);
        const BuildResult result = runTask(builder.build("intro", project.root));
        EXPECT_EQ(result.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        if (c.error.empty()) {
            // HEADLINE shows that the component was neither swapped nor left out, and RAN that the
            // side-effect import survived.
            const std::string module = readWholeFile(result.output);
            EXPECT_NE(module.find("HEADLINE"), std::string::npos);
            EXPECT_NE(module.find("RAN"), std::string::npos);
        }
    }
}

TEST_F(SceneBuilderTest, ModulesOfKilledBuildsGoAtTheNextBuild)
{
    write("scenes/intro/Title.tsx", "export const title = 'first';\n");
    // The number in a work file's name is the id of the process that made it. The two names differ
    // only there: one process has ended, the other is this test.
    const std::string killed = ".reelcraft-tmp-" + std::to_string(endedProcessId()) + "-k3v9q0zd.mjs";
    const std::string running = ".reelcraft-tmp-" + std::to_string(::getpid()) + "-k3v9q0zd.mjs";
    write(".zoetra/build/" + killed, "left by a killed build");
    write(".zoetra/build/" + running, "a build of this process");
    ASSERT_TRUE(runTask(builder.build("intro", project.root)).succeeded());
    EXPECT_FALSE(fs::exists(folder.path() / ".zoetra/build" / killed));
    // The owner is still running, so the file may belong to a build under way and must stay.
    EXPECT_TRUE(fs::exists(folder.path() / ".zoetra/build" / running));
}

TEST_F(SceneBuilderTest, SyntaxErrorsReachTheResultAndKeepTheEarlierModule)
{
    write("scenes/intro/Title.tsx", "export const title = 'first';\n");
    ASSERT_TRUE(runTask(builder.build("intro", project.root)).succeeded());
    const std::string earlier = readWholeFile(folder.path() / ".zoetra/build/intro.mjs");

    write("scenes/intro/Title.tsx", "export const title = (;\n");
    const BuildResult result = runTask(builder.build("intro", project.root));
    EXPECT_FALSE(result.succeeded());
    // All that esbuild reports arrives as one text, with the file's name and the word ERROR in it.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("Title.tsx"), std::string::npos) << result.errors[0];
    EXPECT_NE(result.errors[0].find("ERROR"), std::string::npos) << result.errors[0];
    // The text must not end in a newline or space. The cast is needed because isspace is undefined
    // for negative char values.
    EXPECT_FALSE(std::isspace(static_cast<unsigned char>(result.errors[0].back())));
    EXPECT_EQ(readWholeFile(folder.path() / ".zoetra/build/intro.mjs"), earlier);
}

TEST_F(SceneBuilderTest, BuildsOfOneSceneNeverInterleave)
{
    write("scenes/intro/Title.tsx", "export const version = 'old';\n");
    // A QCoro task starts at the call, not when it is awaited, so this build is already under way
    // when the source changes below.
    QCoro::Task<BuildResult> first = builder.build("intro", project.root);
    write("scenes/intro/Title.tsx", "export const version = 'new';\n");
    // A second builder is used on purpose: builds of one scene must wait for each other across
    // builders, not just within one. It is a temporary that is gone after this statement, while
    // its task runs on.
    QCoro::Task<BuildResult> second = SceneBuilder(builder.esbuild()).build("intro", project.root);

    EXPECT_TRUE(runTask(std::move(first)).succeeded());
    EXPECT_TRUE(runTask(std::move(second)).succeeded());
    const std::string module = readWholeFile(folder.path() / ".zoetra/build/intro.mjs");
    // esbuild prints strings in double quotes, so "new" is matched in the generated code; the
    // source has it in single quotes.
    EXPECT_NE(module.find("\"new\""), std::string::npos) << "the later build's module must be the one left";
}

TEST_F(SceneBuilderTest, LaunchFailuresAndUnsafeIdsFailTheBuild)
{
    fs::create_directories(folder.path() / "scenes/intro");
    // The project and scene are fine here, so the missing executable is the only reason to fail.
    // It surfaces as an exception and not as an entry in the result's errors.
    const SceneBuilder missing(folder.path() / "no-esbuild");
    EXPECT_THROW(runTask(missing.build("intro", project.root)), ProcessLaunchError);

    try {
        // scenes/.. is the project folder itself, so such an id would step out of scenes.
        runTask(builder.build("..", project.root));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.description(), "the scene id \"..\" is not a plain folder name");
    }
    // The id ".." followed by ".mjs" gives the name "...mjs", the module this build would have
    // left.
    EXPECT_FALSE(fs::exists(folder.path() / ".zoetra/build/...mjs"));
}

TEST_F(SceneBuilderTest, EnvironmentChoosesTheExecutable)
{
    // qgetenv gives an empty array both for an unset variable and for an empty one, so whether it
    // was set has to be remembered separately.
    const QByteArray saved = qgetenv("ZOETRA_ESBUILD");
    const bool wasSet = qEnvironmentVariableIsSet("ZOETRA_ESBUILD");
    qputenv("ZOETRA_ESBUILD", "/nowhere/esbuild");
    EXPECT_EQ(SceneBuilder::defaultExecutable(), fs::path("/nowhere/esbuild"));
    qunsetenv("ZOETRA_ESBUILD");
    EXPECT_EQ(SceneBuilder::defaultExecutable(), ZoetraResources::esbuild());
    // The environment belongs to the whole process, so later tests need the old value back. If
    // there was none, the variable is already unset at this point.
    if (wasSet)
        qputenv("ZOETRA_ESBUILD", saved);
}

} // namespace
} // namespace zoetra
