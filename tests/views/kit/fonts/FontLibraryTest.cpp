// The font library over copies of Debian's DejaVu files in temporary projects,
// with a scripted list of installed families.
#include "app/views/kit/fonts/FontLibrary.hpp"

#include "app/views/kit/fonts/FontNaming.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/ScriptedFontBackEnd.hpp"
#include "tests/testing/TemporaryFolder.hpp"

#include <QFile>
#include <QFontDatabase>
#include <QtEndian>
#include <gtest/gtest.h>

namespace zoetra {

/// Beside `FontEntry`, where the test framework looks for it.
void PrintTo(const FontEntry& entry, std::ostream* out)
{
    *out << "{" << entry.value.toStdString() << ", " << entry.name.toStdString() << ", "
         << (entry.inProject ? "project" : "installed") << "}";
}

namespace {

namespace fs = std::filesystem;

class FontLibraryProject : public ::testing::Test {
protected:
    /// Copies a DejaVu file into the project under `relative`.
    void copyFont(const std::string& dejaVuFile, const fs::path& relative)
    {
        fs::create_directories((root() / relative).parent_path());
        fs::copy_file(test::dejaVuFont(dejaVuFile), root() / relative, fs::copy_options::overwrite_existing);
    }

    /// The two names under assets/ in the order the file system enumerates them.
    std::pair<std::string, std::string> enumerationOrder(const std::string& a, const std::string& b)
    {
        test::writeFile(root() / "assets" / a, "");
        test::writeFile(root() / "assets" / b, "");
        const auto first = fs::directory_iterator(root() / "assets")->path().filename().string();
        return first == a ? std::pair(a, b) : std::pair(b, a);
    }

    const fs::path& root() const { return project_.path(); }

    std::shared_ptr<test::ScriptedFontBackEnd> backEnd_ =
        std::make_shared<test::ScriptedFontBackEnd>(QStringList{"Helvetica Neue"});
    FontLibrary library_{backEnd_};

private:
    test::TemporaryFolder project_;
};

TEST_F(FontLibraryProject, oneEntryPerFamilyValuedWithItsRegularFileWhicheverComesFirst)
{
    const auto [first, second] = enumerationOrder("a-face.ttf", "b-face.ttf");
    for (const bool bookFirst : {true, false}) {
        SCOPED_TRACE(bookFirst ? "Book enumerated first" : "Book enumerated second");
        const std::string book = bookFirst ? first : second;
        copyFont("DejaVuSans.ttf", fs::path("assets") / book);
        copyFont("DejaVuSans-Bold.ttf", fs::path("assets") / (bookFirst ? second : first));
        const std::vector<FontEntry> expected{{QString::fromStdString("assets/" + book), "DejaVu Sans", true}};
        EXPECT_EQ(library_.projectFonts(root()), expected);
    }
}

TEST_F(FontLibraryProject, withoutARegularFileTheFirstEnumeratedStands)
{
    const auto [first, second] = enumerationOrder("oblique.ttf", "bold-oblique.ttf");
    copyFont("DejaVuSans-Oblique.ttf", fs::path("assets") / "oblique.ttf");
    copyFont("DejaVuSans-BoldOblique.ttf", fs::path("assets") / "bold-oblique.ttf");
    const std::vector<FontEntry> expected{{QString::fromStdString("assets/" + first), "DejaVu Sans", true}};
    EXPECT_EQ(library_.projectFonts(root()), expected);
}

TEST_F(FontLibraryProject, walksEverySubFolderComparesExtensionsInLowerCaseAndNamesUnreadableFilesByTheirNames)
{
    copyFont("DejaVuSerif.ttf", "assets/fonts/Brand.TTF");
    copyFont("DejaVuSansMono.ttf", "assets/deep/.hidden/mono.otf");
    test::writeFile(root() / "assets/fonts/Playfair_Display-SemiBoldItalic.otf", "not a font");
    test::writeFile(root() / "assets/OpenSans.woff2", "not a font either");
    test::writeFile(root() / "assets/notes.txt", "not a font path");
    copyFont("DejaVuSans.ttf", "assets/logo.png");
    copyFont("DejaVuSans.ttf", "outside-assets.ttf");

    const std::vector<FontEntry> expected{
        {"assets/deep/.hidden/mono.otf", "DejaVu Sans Mono", true},
        {"assets/fonts/Brand.TTF", "DejaVu Serif", true},
        {"assets/OpenSans.woff2", "Open Sans", true},
        {"assets/fonts/Playfair_Display-SemiBoldItalic.otf", "Playfair Display", true},
    };
    EXPECT_EQ(library_.projectFonts(root()), expected);
}

TEST_F(FontLibraryProject, aProjectWithoutAssetsHasNoFonts)
{
    EXPECT_TRUE(library_.projectFonts(root()).empty());
    EXPECT_TRUE(library_.projectFonts(root() / "missing").empty());
}

TEST_F(FontLibraryProject, registersEachFileOnceAndDrawsWithTheFamilyItRegisteredUnder)
{
    copyFont("DejaVuSans.ttf", "assets/fonts/Brand.ttf");
    copyFont("DejaVuSerif.ttf", "assets/fonts/Other.ttf");
    backEnd_->registeredAs["Brand.ttf"] = "Brand Registered";

    library_.projectFonts(root());
    library_.projectFonts(root());
    EXPECT_EQ(library_.previewFamily("assets/fonts/Brand.ttf", root()), "Brand Registered");
    EXPECT_EQ(library_.previewFamily("assets/fonts/Other.ttf", root()), "DejaVu Serif");
    EXPECT_EQ(library_.displayName("assets/fonts/Brand.ttf", root()), "DejaVu Sans")
        << "the user sees the family the file names";
    EXPECT_EQ(backEnd_->registrations.size(), 2u);
}

TEST_F(FontLibraryProject, previewingAnUnregisterableFileDrawsWithTheFamilyItsNameGives)
{
    test::writeFile(root() / "assets/fonts/Playfair_Display-Bold.ttf", "not a font");
    EXPECT_EQ(library_.previewFamily("assets/fonts/Playfair_Display-Bold.ttf", root()), "Playfair Display");
    EXPECT_EQ(library_.previewFamily("assets/fonts/Playfair_Display-Bold.ttf", root()), "Playfair Display");
    EXPECT_EQ(backEnd_->registrations.size(), 1u) << "a failed file is not tried again";
}

TEST_F(FontLibraryProject, namesAndPreviewFamiliesOfValues)
{
    copyFont("DejaVuSerif-Bold.ttf", "assets/fonts/Playfair_Display-Bold.ttf");
    struct Case {
        const char* value;
        bool withProject;
        const char* displayName;
        const char* previewFamily;
    };
    const Case cases[] = {
        {"assets/fonts/Playfair_Display-Bold.ttf", false, "Playfair Display-Bold",
         "assets/fonts/Playfair_Display-Bold.ttf"},
        {"assets/fonts/Playfair_Display-Bold.ttf", true, "DejaVu Serif", "DejaVu Serif"},
        {"Helvetica Neue", false, "Helvetica Neue", "Helvetica Neue"},
        {"Helvetica Neue", true, "Helvetica Neue", "Helvetica Neue"},
        {"assets/fonts/OpenSans.woff", false, "Open Sans", "assets/fonts/OpenSans.woff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.withProject ? " in the project" : " without a project"));
        const FontLibrary::Root projectRoot = c.withProject ? FontLibrary::Root(root()) : std::nullopt;
        EXPECT_EQ(library_.displayName(c.value, projectRoot), c.displayName);
        EXPECT_EQ(library_.previewFamily(c.value, projectRoot), c.previewFamily);
    }
    backEnd_->registrations.clear();
    library_.displayName("assets/fonts/Playfair_Display-Bold.ttf", root());
    EXPECT_TRUE(backEnd_->registrations.empty()) << "naming a file does not register it";
}

TEST(FontLibrarySystem, listsAFamilyOfSeveralFoundriesOnceUnderItsOwnName)
{
    auto backEnd = std::make_shared<test::ScriptedFontBackEnd>(
        QStringList{"C059 [UKWN]", "C059 [urw]", "D050000L [URW ]", "D050000L [urw]", "Nimbus Sans", "Odd [Name] Sans"});
    FontLibrary library(backEnd);
    QStringList listed;
    for (const FontEntry& entry : library.system()) {
        EXPECT_EQ(entry.value, entry.name);
        listed << entry.name;
    }
    EXPECT_EQ(listed, (QStringList{"C059", "D050000L", "Nimbus Sans", "Odd [Name] Sans"}));
}

TEST(FontLibrarySystem, aFamilyOfSymbolsHasItsNameDrawnInTheInterfacesFont)
{
    auto backEnd = std::make_shared<test::ScriptedFontBackEnd>(QStringList{"D050000L", "Nimbus Sans"});
    backEnd->symbolFamilies = {"D050000L"};
    FontLibrary library(backEnd);
    EXPECT_FALSE(library.drawsItsName("D050000L"));
    EXPECT_TRUE(library.drawsItsName("Nimbus Sans"));
    EXPECT_TRUE(library.drawsItsName("assets/fonts/Brand.otf")) << "a project's font draws its own name";
}

TEST(FontLibrarySystem, listsTheInstalledFamiliesOnceSortedWithoutHiddenNames)
{
    auto backEnd = std::make_shared<test::ScriptedFontBackEnd>(
        QStringList{"Zapfino", ".SF NS", "inter", "Arial", "Inter Display", "Inter"});
    FontLibrary library(backEnd);
    const QStringList families{"Arial", "inter", "Inter", "Inter Display", "Zapfino"};
    QStringList listed;
    for (const FontEntry& entry : library.system()) {
        EXPECT_EQ(entry.value, entry.name);
        EXPECT_FALSE(entry.inProject);
        listed << entry.name;
    }
    EXPECT_EQ(listed, families) << "case-insensitive, equal names in the database's order";

    backEnd->families << "Installed Later";
    EXPECT_EQ(library.system().size(), 5u);
    EXPECT_EQ(backEnd->familyReads, 1);
}

/// A WOFF (1.0) file holding the same tables as a TrueType file, each compressed with zlib.
QByteArray woffOf(const QByteArray& font)
{
    const auto read32 = [&](qsizetype at) { return qFromBigEndian<quint32>(font.constData() + at); };
    const auto append16 = [](QByteArray& to, quint16 value) { to.append(char(value >> 8)).append(char(value)); };
    const auto append32 = [&](QByteArray& to, quint32 value) {
        append16(to, quint16(value >> 16));
        append16(to, quint16(value));
    };
    const quint16 tables = qFromBigEndian<quint16>(font.constData() + 4);
    const quint32 dataStart = 44 + 20 * tables;
    QByteArray directory, data;
    quint32 sfntSize = 12 + 16 * tables;
    for (quint16 index = 0; index < tables; ++index) {
        const qsizetype entry = 12 + 16 * index;
        const QByteArray table = font.mid(read32(entry + 8), read32(entry + 12));
        QByteArray packed = qCompress(table).mid(4); // zlib's stream without Qt's length prefix
        if (packed.size() >= table.size())
            packed = table;
        directory.append(font.mid(entry, 4));
        append32(directory, dataStart + quint32(data.size()));
        append32(directory, quint32(packed.size()));
        append32(directory, quint32(table.size()));
        append32(directory, read32(entry + 4));
        data.append(packed).append(QByteArray((4 - packed.size() % 4) % 4, '\0'));
        sfntSize += (quint32(table.size()) + 3) & ~3u;
    }
    QByteArray woff("wOFF");
    append32(woff, read32(0));
    append32(woff, dataStart + quint32(data.size()));
    append16(woff, tables);
    append16(woff, 0);
    append32(woff, sfntSize);
    append16(woff, 1);
    append16(woff, 0);
    for (int unused = 0; unused < 5; ++unused)
        append32(woff, 0);
    return woff + directory + data;
}

TEST(SystemFontBackEnd, describesAndRegistersWoffFilesLikeTrueTypeOnes)
{
    test::TemporaryFolder folder;
    QFile source(QString::fromStdString(test::dejaVuFont("DejaVuSerif.ttf").string()));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    test::writeFile(folder.path() / "Serif.woff", woffOf(source.readAll()).toStdString());

    SystemFontBackEnd fonts;
    EXPECT_EQ(fonts.describe(folder.path() / "Serif.woff"), (FontFace{"DejaVu Serif", "Book"}));
    EXPECT_EQ(fonts.registerFile(folder.path() / "Serif.woff"), "DejaVu Serif");
    EXPECT_EQ(fonts.describe(folder.path() / "missing.woff"), std::nullopt);
}

TEST(SystemFontBackEnd, familiesOfSymbolsOnTheInstalledDatabaseDoNotWriteLatin)
{
    // Debian's URW fonts map the Latin letters onto pictures through a symbol character map.
    const struct {
        QString family;
        bool writesLatin;
    } cases[] = {{"D050000L", false}, {"Standard Symbols PS", false}, {"DejaVu Sans", true}, {"C059", true}};
    SystemFontBackEnd fonts;
    int installed = 0;
    for (const auto& each : cases) {
        if (!QFontDatabase::hasFamily(each.family))
            continue;
        ++installed;
        EXPECT_EQ(fonts.writesLatin(each.family), each.writesLatin) << each.family.toStdString();
    }
    if (installed == 0)
        GTEST_SKIP() << "none of the families is installed";
}

TEST(FontNaming, facesFromFileNames)
{
    struct Case {
        const char* fileName;
        const char* family;
        const char* style;
    };
    const Case cases[] = {
        {"Playfair_Display-SemiBoldItalic.otf", "Playfair Display", "SemiBoldItalic"},
        {"OpenSans.woff2", "Open Sans", "Regular"},
        {"Inter-Display-Bold.ttf", "Inter", "Bold"},
        {"--Inter--Bold-.ttf", "Inter", "Bold"},
        {"---.ttf", "---", "Regular"},
        {"IBMPlexSans.ttf", "IBMPlex Sans", "Regular"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(fontNaming::faceFromFileName(c.fileName), (FontFace{c.family, c.style}));
    }
}

TEST(FontNaming, fontPathsAndRegularStyles)
{
    for (const char* path : {"assets/a.ttf", "assets/a.OTF", "b.Woff", "assets/fonts/c.woff2"})
        EXPECT_TRUE(fontNaming::isFontPath(path)) << path;
    for (const char* path : {"Helvetica Neue", "assets/a.ttc", "assets/ttf", "a.ttf.zip"})
        EXPECT_FALSE(fontNaming::isFontPath(path)) << path;
    for (const char* style : {"Regular", "book", "ROMAN", "Normal"})
        EXPECT_TRUE(fontNaming::isRegularStyle(style)) << style;
    for (const char* style : {"Bold", "Regular Italic", "Medium", ""})
        EXPECT_FALSE(fontNaming::isRegularStyle(style)) << style;
}

} // namespace
} // namespace zoetra
