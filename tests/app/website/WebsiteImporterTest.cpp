/*
 * Runs the whole website import against a local test server and checks what comes back. A test
 * registers pages and files on the fixture's site, reads an address with an importer, then looks
 * at the findings, at the files written below the project folder and sometimes at the requests
 * that the server received. The logo tests cover where a logo comes from, how it is cleaned and
 * when it is left out. The later tests set tight limits on time, data, memory or requests and
 * check how the read ends; a last one checks how typed text becomes an address.
 */
#include "app/website/WebsiteImporter.hpp"

#include "testing/Files.hpp"
#include "testing/FixtureSite.hpp"
#include "testing/RunTask.hpp"
#include "testing/TemporaryFolder.hpp"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <fstream>
#include <sstream>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

using test::readFile;

// A brand page: white canvas, near-black headlines, grey copy, a blue button,
// named type, and a header logo drawn inline in the header's orange, with
// things that must not reach the project (a script, an event handler, HTML
// inside the SVG, an outside picture).
const char* const brandPage = R"(<!doctype html>
<html><head><title>Acme Rockets | Home</title>
<meta name="description" content="  Rockets for everyone.  ">
<link rel="icon" sizes="32x32" href="/files/never-needed.png">
<style>
  body { margin: 0; background: #FFFFFF; color: #222222; font-family: "Brand Sans", Helvetica, sans-serif; font-size: 16px; }
  header { height: 80px; }
  header a { color: #FF3300; }
  h1 { font: 700 64px "Display Face", serif; color: #111111; letter-spacing: -1.28px; margin: 0; }
  h2 { font-family: ui-monospace, monospace; font-weight: 500; font-size: 32px; color: #111111; text-transform: uppercase; }
  p { font-size: 18px; color: #444444; }
  .band { background: #F0F0F0; height: 600px; }
  a.btn { background: #0066FF; color: #FFFFFF; padding: 10px; font-weight: 600; border: 0; }
</style></head>
<body><header><a class="logo" href="/"><svg width="120" height="40" viewBox="0 0 120 40">
<rect width="120" height="40" fill="currentColor" onclick="window.clicked = 1"/>
<script>window.ran = 1</script><foreignObject width="10" height="10"><div>html</div></foreignObject>
<image href="http://outside.example/tracker.png" width="1" height="1"/></svg></a></header>
<main><h1>Launch faster</h1><h2>Built for teams</h2><h2>Built for teams</h2><h3>Go</h3>
<p>Our rockets take your payload to orbit on schedule, every single time.</p>
<p>Too short.</p>
<a class="btn" href="/start">Get started</a>
<div class="band"></div></main></body></html>)";

// GoogleTest builds a new fixture object for each test, so a test starts with its own server and
// an empty project folder. Tests that read more than once share both between their reads and must
// clear what an earlier read left behind if it matters.
class WebsiteImporterTest : public ::testing::Test {
protected:
    // For tests that need just the findings; the reason why a logo was left out is lost here, so a
    // test about that calls reading() instead.
    WebsiteFindings read(const std::string& path, WebsiteImporter::Limits limits = {})
    {
        return reading(path, limits).findings;
    }

    // Uses a new importer for each read and waits for its task to end. An import error isn't
    // caught here, so it fails the test; a test that expects one goes through failureOf().
    WebsiteImporter::Reading reading(const std::string& path, WebsiteImporter::Limits limits = {})
    {
        WebsiteImporter importer(limits);
        return test::runTask(importer.read(QUrl(QString::fromStdString(site.address(path))), project.path()));
    }

    /// The files in the project's assets folder.
    std::set<std::string> assets() const
    {
        std::set<std::string> names;
        std::error_code error;
        // The error code keeps a missing assets folder from throwing: the iterator is then already
        // at its end and the result is an empty set, which is what a read without a logo should
        // give.
        for (const auto& entry : std::filesystem::directory_iterator(project.path() / "assets", error))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Takes a full address rather than a path, because several failures need one that the test
    // site doesn't serve. Only import errors become text. A read that succeeds gives "no failure",
    // which matches none of the expected messages and so fails the comparison.
    std::string failureOf(const std::string& address, WebsiteImporter::Limits limits)
    {
        WebsiteImporter importer(limits);
        try {
            test::runTask(importer.read(QUrl(QString::fromStdString(address)), project.path()));
        } catch (const WebsiteImporter::ImportError& error) {
            return error.description();
        }
        return "no failure";
    }

    test::FixtureSite site;
    test::TemporaryFolder project;
};

TEST_F(WebsiteImporterTest, readsColoursTypeTextAndAnInlineLogoFromABrandPage)
{
    site.page("/", brandPage);
    const WebsiteFindings findings = read("/");

    // The host comes without the port that the test server listens on.
    EXPECT_EQ(findings.host, "127.0.0.1");
    // The name is the part of the title before the separator, and the tagline is the meta
    // description without its outer spaces.
    EXPECT_EQ(findings.name, "Acme Rockets");
    EXPECT_EQ(findings.tagline, "Rockets for everyone.");
    // The second h2 repeats the first and is listed once. Its capitals come from text-transform in
    // the style sheet, not from the markup.
    EXPECT_EQ(findings.headings, (std::vector<std::string>{"Launch faster", "BUILT FOR TEAMS"})) << "the text as shown";
    EXPECT_EQ(findings.paragraphs, (std::vector<std::string>{"Our rockets take your payload to orbit on schedule, every single time."}));

    // The size is asserted first because the lines below index into the list, and a shorter one
    // would be read past its end.
    ASSERT_GE(findings.palette.size(), 4u);
    // The colours follow what the page shows, not the order of its rules. Body text is the #444444
    // of the paragraphs rather than the #222222 set on body, and the accent is the button's blue
    // although the logo link in the header is orange.
    EXPECT_EQ(findings.palette[0], (ArtDirection::Swatch{"Background", "#FFFFFF", "The page's main canvas"}));
    EXPECT_EQ(findings.palette[1], (ArtDirection::Swatch{"Ink", "#111111", "Headlines"}));
    EXPECT_EQ(findings.palette[2], (ArtDirection::Swatch{"Body text", "#444444", "Paragraphs and supporting copy"}));
    EXPECT_EQ(findings.palette[3], (ArtDirection::Swatch{"Accent", "#0066FF", "Buttons and highlights"}));

    ASSERT_EQ(findings.typography.size(), 4u);
    // Letter spacing is given relative to the font size: -1.28px at 64px is -0.020em.
    EXPECT_EQ(findings.typography[0], (ArtDirection::TextStyle{"Headlines", "Display Face", 700, "64px on the site", "-0.020em", ""}));
    // The generic family ui-monospace is reported under a concrete font name, while the quoted
    // families of the other styles come back as written, without their fallbacks.
    EXPECT_EQ(findings.typography[1], (ArtDirection::TextStyle{"Subheads", "SF Mono", 500, "32px on the site", "0", "Uppercase."}));
    EXPECT_EQ(findings.typography[2], (ArtDirection::TextStyle{"Body", "Brand Sans", 400, "18px on the site", "0", ""}));
    // The button rule sets a weight but no family or size, so both come from body by inheritance:
    // Brand Sans at 16px.
    EXPECT_EQ(findings.typography[3], (ArtDirection::TextStyle{"Buttons", "Brand Sans", 600, "16px on the site", "0", ""}));

    ASSERT_EQ(findings.logoFile, "assets/logo.svg");
    const std::string logo = readFile(project.path() / "assets/logo.svg");
    // In a file of its own the drawing has no header to inherit from, so currentColor has to be
    // replaced by the colour it had on the page: #FF3300, which is rgb(255, 51, 0).
    EXPECT_NE(logo.find("fill=\"rgb(255, 51, 0)\""), std::string::npos) << logo;
    EXPECT_NE(logo.find("width=\"120\""), std::string::npos) << logo;
    // Inside an HTML page an svg element needs no namespace declaration, and this one has none; a
    // standalone SVG file isn't recognised as SVG without it.
    EXPECT_NE(logo.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos) << logo;
    for (const char* unsafe : {"currentColor", "onclick", "<script", "foreignObject", "outside.example"})
        EXPECT_EQ(logo.find(unsafe), std::string::npos) << unsafe << " in " << logo;

    ASSERT_FALSE(site.requests.empty());
    EXPECT_EQ(site.requests.front().header("User-Agent"), WebsiteImporter::userAgent);
    for (const HTTPRequest& request : site.requests)
        EXPECT_NE(request.path, "/files/never-needed.png") << "an inline logo makes downloads unnecessary";
}

TEST_F(WebsiteImporterTest, theBrowsersDefaultColoursAreNoBrandColours)
{
    // The page has five links, so the browser's own link colour covers a good part of its text. It
    // must still not turn up in either palette.
    const std::string links = R"(<h1>Plain page</h1><p>Words that run long enough to count as the page's copy.</p>
<p><a href="/a">A link</a>, <a href="/b">another link</a> and <a href="/c">a third link</a> in a sentence.</p>
<ul><li><a href="/d">Documentation</a></li><li><a href="/e">Download the whole thing</a></li></ul>)";
    struct Case {
        const char* name;
        std::string page;
        std::vector<ArtDirection::Swatch> palette;
    };
    // With nothing styled the palette is empty. Once the page sets a background, the default black
    // of the headline is reported as ink, since it is then seen against a chosen colour, but no
    // accent is made from the links.
    const Case cases[] = {
        {"nothing styled", "<html><body>" + links + "</body></html>", {}},
        {"only a background", "<html><body style=\"background: #FAF7F0\">" + links + "</body></html>",
         {{"Background", "#FAF7F0", "The page's main canvas"}, {"Ink", "#000000", "Headlines"}}},
    };
    for (const Case& c : cases) {
        site.page("/", c.page);
        EXPECT_EQ(read("/").palette, c.palette) << c.name;
    }
}

TEST_F(WebsiteImporterTest, aPageThatOpensDialogsIsReadAllTheSame)
{
    std::string page = brandPage;
    // The replacements rely on "<svg " and "</body>" being in the brand page. If an edit there
    // removes one of them, find() returns npos and replace() throws.
    page.replace(page.find("<svg "), 5, "<svg onload=\"alert('logo')\" ");
    // alert, confirm and prompt each stop the page's script until they are answered. Nobody is
    // there to do so, so without an automatic answer the page would never finish loading. The
    // beforeunload handler can ask in the same way when the page is left.
    page.replace(page.find("</body>"), 7,
                 "<script>alert('welcome'); confirm('cookies?'); prompt('name?');"
                 "window.onbeforeunload = () => 'stay';</script></body>");
    site.page("/", page);
    const WebsiteFindings findings = read("/");

    ASSERT_GE(findings.palette.size(), 4u);
    EXPECT_EQ(findings.palette[0].hex, "#FFFFFF");
    EXPECT_EQ(findings.palette[3].hex, "#0066FF");
    EXPECT_EQ(findings.logoFile, "assets/logo.svg");
    EXPECT_TRUE(std::filesystem::exists(project.path() / "assets/logo.svg"));
}

TEST_F(WebsiteImporterTest, downloadsTheFirstUsableLogoSkippingMissingTinyAndLocalFiles)
{
    test::TemporaryFolder local;
    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before the import starts. Its 500 bytes are more than the size that rules out tiny.png,
    // so length alone wouldn't keep it from being taken.
    std::ofstream(local.path() / "secret.png") << std::string(500, 's');
    const std::string localFile = "file://" + (local.path() / "secret.png").string();
    const QByteArray icon = QByteArray("\x89PNG\r\n\x1A\n") + QByteArray(300, '\x89');
    // The usable icon is listed first but has the smallest size, and the checks below expect the
    // other candidates from the site to be requested too, so the order in the markup isn't what
    // decides. The local file is offered twice, directly by a file: link and through a redirect
    // from the site.
    site.page("/", R"(<!doctype html><html><head><meta property="og:site_name" content="  Orbit Labs ">
<link rel="icon" href="/files/icon.PNG?v=2" sizes="16x16">
<link rel="icon" href="/files/tiny.png" sizes="180x180">
<link rel="apple-touch-icon" href="/files/to-local" sizes="256x256">
<link rel="icon" href=")" + localFile + R"(" sizes="512x512"></head>
<body><header><a href="/"><img src="/files/missing-logo.png" alt="Orbit" width="80" height="20"></a></header>
<h2>Second-level only</h2></body></html>)");
    site.file("/files/tiny.png", QByteArray(150, 'x'));
    site.file("/files/icon.PNG?v=2", icon, "image/png");
    site.redirect("/files/to-local", localFile);

    const WebsiteFindings findings = read("/");
    EXPECT_EQ(findings.name, "Orbit Labs");
    EXPECT_EQ(findings.tagline, "Second-level only") << "the first heading stands in for a missing description";
    // The extension is lower case and without the query, although the address ends in
    // icon.PNG?v=2.
    ASSERT_EQ(findings.logoFile, "assets/logo.png");
    EXPECT_EQ(readFile(project.path() / "assets/logo.png"), icon.toStdString());

    std::vector<std::string> fetched;
    for (const HTTPRequest& request : site.requests)
        fetched.push_back(request.path);
    // The missing picture, the redirect and the tiny file must all have been asked for; this shows
    // that they were tried and passed over, not merely overlooked. The order isn't checked.
    for (const char* path : {"/files/missing-logo.png", "/files/to-local", "/files/tiny.png", "/files/icon.PNG?v=2"})
        EXPECT_NE(std::find(fetched.begin(), fetched.end(), path), fetched.end()) << path;
}

TEST_F(WebsiteImporterTest, aLogoWithoutAKnownExtensionIsSniffedAndAnSvgDownloadIsCleaned)
{
    // The spaces bring the file over the smallest size accepted for a download, 201 bytes; without
    // them it has little more than a hundred.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" onload=\"steal()\" viewBox=\"0 0 10 10\">" +
                            std::string(220, ' ') + "<circle r=\"4\" fill=\"#123456\"/></svg>";
    // The picture's address has no extension, so the file name gives no hint of the format. The
    // title has nothing before its separator, which leaves no name to take from it.
    site.page("/", R"(<html><head><title>: leading separator</title></head>
<body><header><a class="site-logo" href="/"><img src="/files/brand" alt="Brand"></a></header></body></html>)");
    site.file("/files/brand", QByteArray::fromStdString(svg), "image/svg+xml");

    const WebsiteFindings findings = read("/");
    EXPECT_EQ(findings.name, "127.0.0.1") << "a title that starts with a separator gives the host";
    EXPECT_EQ(findings.tagline, std::nullopt);
    ASSERT_EQ(findings.logoFile, "assets/logo.svg");
    const std::string logo = readFile(project.path() / "assets/logo.svg");
    EXPECT_EQ(logo.find("onload"), std::string::npos) << logo;
    EXPECT_NE(logo.find("<circle r=\"4\" fill=\"#123456\"/>"), std::string::npos) << logo;
}

TEST_F(WebsiteImporterTest, anSvgLogoPassesDOMPurifyInThePageBeforeItIsSaved)
{
    // Inlined into an HTML page, <p/> would end the SVG and the iframe after it
    // would run with the page's origin.
    const std::string drawing = R"(<linearGradient id="g"><stop offset="1" stop-color="#f30"/></linearGradient>)"
                                R"svg(<rect id="r" width="5" height="5" fill="url(#g)"/><use xlink:href="#r" x="5"/><text>Brand</text>)svg";
    // The position of the parts matters. The rect with the id "cookie" stands before <p/> and
    // should lose only its id, while the circle stands after it and should vanish altogether.
    const std::string hostile = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)" + drawing +
                                R"(<rect id="cookie" width="10" height="10" fill="#123456"/><p/>)"
                                R"(<iframe srcdoc="&lt;script&gt;parent.document.title='owned'&lt;/script&gt;"/>)"
                                R"(<circle r="4"/></svg>)";
    site.page("/", R"(<html><head><title>Brand</title></head>
<body><header><a class="site-logo" href="/"><img src="/files/logo.svg" alt="Brand"></a></header></body></html>)");
    site.file("/files/logo.svg", QByteArray::fromStdString(hostile), "image/svg+xml");

    const WebsiteFindings findings = read("/");
    ASSERT_EQ(findings.logoFile, "assets/logo.svg");
    const std::string logo = readFile(project.path() / "assets/logo.svg");
    // The drawing stays. The HTML and the iframe go, and so do two things only
    // DOMPurify removes, which shows that it ran: read as HTML, <p/> ends the
    // SVG (so the circle after it goes too), and an id that would shadow
    // document.cookie is dropped.
    EXPECT_EQ(logo, R"(<svg xmlns="http://www.w3.org/2000/svg">)" + drawing.substr(0, drawing.find("<use")) +
                        R"(<use x="5" href="#r"/><text>Brand</text><rect width="10" height="10" fill="#123456"/></svg>)");
}

TEST_F(WebsiteImporterTest, aDownloadedLogoIsKeptForWhatItsBytesAreWhateverItsName)
{
    const std::string scriptedSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                                    R"(<script>parent.location = "https://x.example/"</script>)" +
                                    std::string(220, ' ') + R"(<circle r="4" fill="#123456"/></svg>)";
    // Both pictures are a real signature followed by filler. That is enough here, since the
    // importer is expected to save the PNG byte for byte, and 300 bytes of filler keep both clear
    // of the lower size limit.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n") + QByteArray(300, '\1');
    const QByteArray gif = QByteArray("GIF89a") + QByteArray(300, '\1');
    const std::string html = "<!doctype html><html><body><p>Not found, but here is our shop.</p>" +
                             std::string(220, ' ') + "</body></html>";
    const std::string smallSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40"><title>Brands</title>)"
                                 R"(<circle cx="20" cy="20" r="18" fill="#d2ff64"/><path d="M12 20h16" )"
                                 R"(stroke="#111" stroke-width="4"/></svg>)";
    // Guards the case below that is about size. At 186 bytes this complete and harmless drawing is
    // under the 201 that a download needs; if an edit made it longer, it would be saved and the
    // case would no longer test the limit.
    ASSERT_EQ(smallSvg.size(), 186u);
    struct Case {
        const char* name;
        std::string path;
        QByteArray body;
        std::set<std::string> assets;
        std::string kept; ///< in the saved file
        std::optional<std::string> leftOut; ///< why, after "The logo at <address> was left out: "
    };
    // The web page gets a different message from the GIF because it fails at a later step: its
    // bytes start like markup, so it is taken for an SVG, and only the cleaner finds that it isn't
    // one. The GIF already fails when its format is looked up.
    const Case cases[] = {
        {"an svg with a script named .png", "/files/logo.png", QByteArray::fromStdString(scriptedSvg), {"logo.svg"},
         R"(<circle r="4" fill="#123456"/>)", std::nullopt},
        {"a png named .jpg", "/files/logo.jpg", png, {"logo.png"}, png.toStdString(), std::nullopt},
        {"a gif named .png", "/files/logo.png", gif, {}, "", "it is not a PNG, JPEG, WebP or SVG image."},
        {"a web page named .svg", "/files/logo.svg", QByteArray::fromStdString(html), {}, "",
         "it is not a readable SVG drawing."},
        {"a drawing of 186 bytes", "/files/logo.svg", QByteArray::fromStdString(smallSvg), {}, "",
         "it is under 201 bytes, too small to be a logo."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the previous case saved or served would otherwise still be there: the logo.svg of
        // the first case would show up among the assets of the second.
        std::filesystem::remove_all(project.path() / "assets");
        site.answers.clear();
        site.page("/", "<html><head><title>Brand</title></head><body><header><a class=\"site-logo\" href=\"/\"><img src=\"" +
                           c.path + "\" alt=\"Brand\"></a></header></body></html>");
        // All bodies are sent as image/png, whatever they are, so a result that followed the
        // content type instead of the bytes would fail in most cases.
        site.file(c.path, c.body, "image/png");

        const WebsiteImporter::Reading result = reading("/");
        EXPECT_EQ(assets(), c.assets);
        EXPECT_EQ(result.findings.logoFile,
                  c.assets.empty() ? std::nullopt : std::optional("assets/" + *c.assets.begin()));
        // A logo that is left out doesn't fail the read. The findings just have no logo file, and
        // this message names the address and the reason.
        EXPECT_EQ(result.logoNotSaved,
                  c.leftOut ? std::optional("The logo at " + site.address(c.path) + " was left out: " + *c.leftOut)
                            : std::nullopt);
        // Runs no rounds for the cases that save nothing, so their empty `kept` is never looked
        // up.
        for (const std::string& name : assets()) {
            const std::string saved = readFile(project.path() / "assets" / name);
            EXPECT_NE(saved.find(c.kept), std::string::npos) << saved;
            EXPECT_EQ(saved.find("script"), std::string::npos) << saved;
        }
    }
}

// The logo's own drawing and text stay, wherever the logo comes from, and
// everything that runs, loads or reaches outside goes.
TEST_F(WebsiteImporterTest, aLogoWithHostilePartsKeepsItsDrawingAndText)
{
    // The address from closedPortAddress() refuses connections, so a load that does slip through
    // fails at once instead of reaching a real server.
    const std::string outside = test::closedPortAddress() + "/";
    const std::string hostile = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 100 40" width="100" height="40">)"
                                R"(<style>.a { fill: \75 rl()" + outside + R"(a) } @\69mport ")" + outside + R"(b.css";</style>)"
                                R"(<foreignObject width="10" height="10"><iframe xmlns="http://www.w3.org/1999/xhtml" src=")" + outside + R"(frame"></iframe>)"
                                R"(<img xmlns="http://www.w3.org/1999/xhtml" src=")" + outside + R"(bait.png"/></foreignObject>)"
                                R"(<rect id="mark" width="10" height="10" fill="#FF3300"><set attributeName="href" to="javascript:parent.stolen = 1"/></rect>)"
                                R"(<image href=")" + outside + R"(tracker.png" width="1" height="1"/><image xlink:href=")" + outside + R"(tracker.png"/>)"
                                R"(<use href="#mark" x="20"/><text x="40" y="30" fill="#123456">Acme</text></svg>)";
    struct Case {
        const char* name;
        std::string page;
    };
    // The same drawing arrives by two routes. In the page the browser's HTML parser reads it and
    // the importer takes it from the document; as a file it is downloaded and read by itself. Both
    // have to end in the same kept and removed parts.
    const Case cases[] = {
        {"drawn in the page", "<html><body><header><a class=\"logo\" href=\"/\">" + hostile + "</a></header></body></html>"},
        {"downloaded", R"(<html><body><header><a class="logo" href="/"><img src="/files/logo.svg"></a></header></body></html>)"},
    };
    site.file("/files/logo.svg", QByteArray::fromStdString(hostile), "image/svg+xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(project.path() / "assets");
        site.page("/", c.page);
        const WebsiteImporter::Reading result = reading("/");
        // Removing hostile parts is no reason to report anything: the message is for logos that
        // aren't saved at all.
        EXPECT_EQ(result.logoNotSaved, std::nullopt);
        ASSERT_EQ(result.findings.logoFile, "assets/logo.svg");
        const std::string logo = readFile(project.path() / "assets/logo.svg");
        // The rect is expected to close itself, because the set element it held was its only
        // content.
        for (const char* kept : {R"(<rect id="mark" width="10" height="10" fill="#FF3300"/>)", R"(<use x="20" href="#mark"/>)",
                                 R"(<text x="40" y="30" fill="#123456">Acme</text>)"})
            EXPECT_NE(logo.find(kept), std::string::npos) << kept << " not in " << logo;
        // These are plain substring checks on the whole file. "mport" catches the import rule both
        // in its escaped and its ordinary spelling. Short words such as "set" or "image" also
        // match inside longer ones, so the drawing kept above must not contain, say, a stop with
        // an offset.
        for (const char* gone : {"style", "mport", "foreignObject", "iframe", "img", "set", "javascript", "image", "127.0.0.1"})
            EXPECT_EQ(logo.find(gone), std::string::npos) << gone << " in " << logo;
    }
}

// Ten groups, each drawing ten copies of the one before: under 2 KB of
// markup that a page would have to expand to ten billion paths.
TEST_F(WebsiteImporterTest, aLogoThatCopiesItsShapesPastTheBoundsIsLeftOutAndSaidSo)
{
    std::string laughs = R"(<svg xmlns="http://www.w3.org/2000/svg"><defs><path id="l0" d="M0 0h1v1z"/>)";
    // Level 1 draws 10 paths, level 2 draws 100, and level 10 draws 10 to the power of 10. The use
    // at the end adds one more step, so copies are nested eleven deep, and the drawing is past the
    // bound on depth as well as the one on elements.
    for (int level = 1; level <= 10; ++level) {
        laughs += "<g id=\"l" + std::to_string(level) + "\">";
        for (int copy = 0; copy < 10; ++copy)
            laughs += "<use href=\"#l" + std::to_string(level - 1) + "\"/>";
        laughs += "</g>";
    }
    laughs += R"(</defs><use href="#l10"/></svg>)";
    // As an icon, not as a picture on the page: the page would try to draw it itself.
    site.page("/", R"(<html><head><title>Laughs</title><link rel="icon" href="/files/laughs.svg"></head>
<body><h1>Words only</h1></body></html>)");
    site.file("/files/laughs.svg", QByteArray::fromStdString(laughs), "image/svg+xml");

    const WebsiteImporter::Reading result = reading("/");
    EXPECT_EQ(result.findings.logoFile, std::nullopt);
    EXPECT_EQ(result.logoNotSaved, "The logo at " + site.address("/files/laughs.svg") +
                                       " was left out: its SVG copies its shapes too deeply or too often to be drawn.");
    // Not even an empty assets folder may remain when the logo is turned down.
    EXPECT_TRUE(std::filesystem::is_empty(project.path()));
}

TEST_F(WebsiteImporterTest, failuresToOpenAndStalledLoadsEndWithinTheirLimits)
{
    // The system completes connections for a listening socket, so the browser connects and then
    // waits. This differs from a closed port, where the connection is refused straight away.
    QTcpServer silent; // accepts connections and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const std::string silentAddress = "http://127.0.0.1:" + std::to_string(silent.serverPort());

    WebsiteImporter::Limits limits;
    // Bounds the wait for the page's own answer. Of the three reads below, the one from the silent
    // server has to run into it; the refused connection and the blocked port end by themselves.
    limits.navigation = 2s;
    EXPECT_EQ(failureOf(test::closedPortAddress(), limits),
              "The website couldn't be opened: the server turned the connection away. Check the address, or try "
              "again once the site is up.");
    // Port 6000 is on the list of ports that browsers block for web pages, so the read fails
    // without a connection, whether or not something listens there.
    EXPECT_EQ(failureOf("http://127.0.0.1:6000/", limits),
              "The website couldn't be opened: browsers don't open web pages on the port that address names. Use "
              "the site's usual address, without the port number.");
    EXPECT_EQ(failureOf(silentAddress + "/", limits), "The website couldn't be opened: no answer in time");

    // The page itself arrives; a picture on it never does.
    limits = {};
    // The limits were reset on the line before, so navigation has its default again and only the
    // loading limit is short. The page answers at once, so it is the picture that uses up the
    // time.
    limits.loading = 1s;
    site.page("/stalls", "<html><body><img src=\"" + silentAddress + "/picture.png\"></body></html>");
    EXPECT_EQ(failureOf(site.address("/stalls"), limits),
              "The website couldn't be opened: the page did not finish loading in time");
    // The scheme is turned down whatever the limits are; no server is involved.
    EXPECT_EQ(failureOf("ftp://127.0.0.1/", limits), "The website couldn't be opened: only http and https addresses can be read");
}

TEST_F(WebsiteImporterTest, aPageAnsweredWithAnHttpErrorStatusIsNotReadAndLeavesTheFolderEmpty)
{
    // The error pages carry a title and a logo that could be imported. If the status were ignored,
    // the read would succeed and write a file, and both checks in the loop would notice.
    const std::string logoPage = R"(<html><head><title>Oops</title></head>
<body><header><a class="logo" href="/"><svg width="30" height="30"><circle r="15" fill="#123456"/></svg></a></header></body></html>)";
    // These answers are set directly because they need a status of their own. "/missing" isn't
    // registered at all and gets the test server's 404, which is also where the redirect from
    // "/moved-away" ends: the status of the last answer counts.
    site.answers["/gone"] = HTTPResponse{410, {{"Content-Type", "text/html"}}, QByteArray::fromStdString(logoPage)};
    site.answers["/broken"] = HTTPResponse{500, {{"Content-Type", "text/html"}}, QByteArray::fromStdString(logoPage)};
    site.answers["/empty"] = HTTPResponse{404, {}, {}};
    site.redirect("/moved-away", "/missing");
    struct Case {
        const char* path;
        const char* failure;
    };
    const Case cases[] = {
        {"/missing", "The website couldn't be opened: the server answered 404"},
        {"/gone", "The website couldn't be opened: the server answered 410"},
        {"/broken", "The website couldn't be opened: the server answered 500"},
        {"/empty", "The website couldn't be opened: the server answered 404"},
        {"/moved-away", "The website couldn't be opened: the server answered 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(failureOf(site.address(c.path), {}), c.failure);
        EXPECT_TRUE(std::filesystem::is_empty(project.path()));
    }

    // The same page with a normal status is read and its logo saved, which shows that the status
    // alone made the earlier reads fail. This has to come after the loop, since it fills the
    // folder that the loop expects to be empty.
    site.page("/home", logoPage);
    site.redirect("/moved", "/home");
    const WebsiteFindings findings = read("/moved");
    EXPECT_EQ(findings.name, "Oops") << "a redirect to a page that answers is followed";
    // The markup of this drawing is far shorter than the 201 bytes asked of a download, yet it is
    // saved: a logo drawn in the page isn't held to that size.
    EXPECT_EQ(findings.logoFile, "assets/logo.svg");
}

TEST_F(WebsiteImporterTest, aResponseLargerThanItsLimitFailsTheReadAndLeavesTheFolderEmpty)
{
    const QByteArray megabyte(1 << 20, 'x');
    site.file("/font.woff", megabyte + megabyte, "font/woff");
    // Browsers fetch a web font only when some text uses it, so the paragraph has to name the
    // family. Otherwise the 2 MiB file would never be requested and the read would succeed.
    site.page("/font", R"(<html><head><style>@font-face { font-family: hog; src: url(/font.woff); }</style></head>
<body><p style="font-family: hog">Words</p></body></html>)");
    site.page("/long", "<html><body><p>" + (megabyte + megabyte + megabyte).toStdString() + "</p></body></html>");
    WebsiteImporter::Limits limits;
    // One MiB for a single response. The font has two and the long page three, so the limit is
    // checked both for something the page loads and for the page itself, and either one ends the
    // whole read.
    limits.intake.responseBytes = 1 << 20;
    const std::string tooMuchData = "The website couldn't be opened: the site sent more data than an import reads";
    struct Case {
        const char* path;
        std::string failure;
    };
    const Case cases[] = {
        {"/font", tooMuchData},
        {"/long", tooMuchData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(failureOf(site.address(c.path), limits), c.failure);
        EXPECT_TRUE(std::filesystem::is_empty(project.path()));
    }
}

// A picture that never comes holds the page's load, so that nothing but the
// limit under test can end the read, however fast the machine is.
class WebsiteImporterHeldLoadTest : public WebsiteImporterTest {
protected:
    // The server has to listen before heldPage() puts its port into a page. When the assertion
    // fails, GoogleTest skips the test's body.
    void SetUp() override { ASSERT_TRUE(silent.listen(QHostAddress::LocalHost)); }

    /// A page of `body` that never finishes loading.
    void heldPage(const std::string& path, const std::string& body)
    {
        // The picture comes after the body, so scripts in it aren't held up by the picture while
        // the page as a whole stays unfinished.
        site.page(path, "<html><body>" + body + "<img src=\"http://127.0.0.1:" + std::to_string(silent.serverPort())
                            + "/never.png\"></body></html>");
    }

    /// Limits whose time limits are far beyond what the limit under test takes.
    static WebsiteImporter::Limits patient()
    {
        WebsiteImporter::Limits limits;
        // Only the loading limit needs raising, as the unanswered picture would use it up. The
        // page itself answers promptly, so the navigation limit can keep its default. A test that
        // runs into these 120 seconds fails on the wrong message.
        limits.loading = 120s;
        return limits;
    }

    QTcpServer silent; // accepts connections and never answers
};

TEST_F(WebsiteImporterHeldLoadTest, aPageThatTakesInMoreThanItsTotalFailsTheReadAndLeavesTheFolderEmpty)
{
    // Six scripts, each under the limit of one response, three times the total together.
    std::string scripts;
    for (int i = 0; i < 6; ++i) {
        const std::string path = "/part" + std::to_string(i) + ".js";
        // The filler sits in a comment, so the script is valid and does nothing. Each file has
        // 1,048,580 bytes, four more than a MiB.
        site.file(path, "/*" + QByteArray(1 << 20, 'x') + "*/", "text/javascript");
        scripts += "<script src=\"" + path + "\"></script>";
    }
    heldPage("/", scripts);
    WebsiteImporter::Limits limits = patient();
    // With both limits at 2 MiB no single script is too large, but two together come to 2,097,160
    // bytes, 8 over the total. So only the running sum can end this read.
    limits.intake.responseBytes = 2 << 20;
    limits.intake.totalBytes = 2 << 20;
    EXPECT_EQ(failureOf(site.address("/"), limits),
              "The website couldn't be opened: the site sent more data than an import reads");
    EXPECT_TRUE(std::filesystem::is_empty(project.path()));
}

TEST_F(WebsiteImporterHeldLoadTest, aPageThatHoldsMoreMemoryThanItsRendererMayFailsTheRead)
{
    // 384 MiB held in typed arrays (outside the script heap) against a limit of 256 MiB.
    heldPage("/", "<script>const keep = []; for (let i = 0; i < 6; ++i) keep.push(new Uint8Array(64 << 20).fill(1));"
                  "</script>");
    WebsiteImporter::Limits limits = patient();
    limits.rendererMemory = std::int64_t(256) << 20;
    EXPECT_EQ(failureOf(site.address("/"), limits), "The website couldn't be opened: the page used too much memory");
    EXPECT_TRUE(std::filesystem::is_empty(project.path()));
}

// Each style sheet imports the next: without a limit, every one is requested.
TEST_F(WebsiteImporterTest, aPageMakesNoMoreRequestsThanItsLimit)
{
    // Three times the limit set below, so the chain can't come to its end before the limit
    // applies.
    constexpr int sheets = 60;
    for (int i = 0; i < sheets; ++i)
        site.file("/sheet" + std::to_string(i) + ".css",
                  QByteArray::fromStdString("@import url(/sheet" + std::to_string(i + 1) + ".css); body { color: #123456; }"),
                  "text/css");
    site.page("/", R"(<html><head><title>Chain</title><link rel="stylesheet" href="/sheet0.css"></head>
<body><h1>Chained</h1></body></html>)");
    WebsiteImporter::Limits limits;
    limits.intake.requests = 20;
    // Unlike too much data, too many requests don't fail the read: the further ones just aren't
    // made, and the page is read with what it has.
    EXPECT_EQ(read("/", limits).name, "Chain");
    // Counts style sheets only, so that the page itself and anything else the browser may ask for
    // doesn't change the number.
    const auto sheetsRequested = std::count_if(site.requests.begin(), site.requests.end(),
                                               [](const HTTPRequest& request) { return request.path.starts_with("/sheet"); });
    // The page and the sheets 0 to 18 make up the 20 requests.
    EXPECT_EQ(sheetsRequested, 19) << "the page took the first of its 20 requests";
}

TEST_F(WebsiteImporterTest, aPageWithoutALogoLeavesNoAssetsFolder)
{
    site.page("/", "<html><head><title>Plain</title></head><body><h1>Words only</h1></body></html>");
    // Finding no logo is an ordinary result. The folder for it is left uncreated, so the project
    // looks untouched.
    EXPECT_EQ(read("/").logoFile, std::nullopt);
    EXPECT_TRUE(std::filesystem::is_empty(project.path()));
}

TEST(WebsiteImporterAddressTest, typedTextsBecomeWebAddresses)
{
    struct Case {
        const char* typed;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"example.com", "https://example.com"},
        {"  http://example.com/about \n", "http://example.com/about"},
        {"HTTPS://Shop.Example.com", "https://shop.example.com"},
        {"127.0.0.1:8080/x", "https://127.0.0.1:8080/x"},
        {"localhost", std::nullopt},
        {"https://intranet/", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"http://exa mple.com", std::nullopt},
        {"ftp://example.com", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript://example.com/%0Aalert(1)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto url = WebsiteImporter::url(c.typed);
        // Compares the address as text, where a missing path stays missing: "example.com" gets no
        // slash at its end. The host is lower case after parsing.
        EXPECT_EQ(url ? std::optional(url->toString().toStdString()) : std::nullopt, c.address);
    }
    EXPECT_EQ(WebsiteImporter::host(QUrl("https://www.example.com/")), "example.com");
    // The "www" label is also dropped when it stands between other labels.
    EXPECT_EQ(WebsiteImporter::host(QUrl("https://shop.www.example.com/")), "shop.example.com");
}

} // namespace
} // namespace zoetra
