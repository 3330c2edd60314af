// The font and weight pickers under the offscreen platform, over a scripted
// list of installed families and copies of Debian's DejaVu files.
#include "app/views/kit/fonts/FontPicker.hpp"

#include "app/views/kit/fonts/FontListView.hpp"
#include "app/views/kit/fonts/WeightPicker.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "tests/testing/FakeFileChooser.hpp"
#include "tests/testing/Files.hpp"
#include "tests/testing/ScriptedFontBackEnd.hpp"
#include "tests/testing/TemporaryFolder.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zoetra::fontPickerTest {
namespace {

namespace fs = std::filesystem;
using Kind = fontPickerList::Item::Kind;

class FontPickerWindow : public ::testing::Test {
protected:
    FontPickerWindow()
    {
        picker_.resize(200, 26);
        picker_.show();
    }

    void openList()
    {
        QTest::mouseClick(&picker_, Qt::LeftButton);
        ASSERT_TRUE(picker_.list());
        ASSERT_TRUE(test::waitUntil([&] { return picker_.list()->isVisible(); }));
    }

    void search(const QString& query)
    {
        picker_.searchField()->clear();
        QTest::keyClicks(picker_.searchField(), query);
    }

    /// The list as text: headers in brackets, rows by name, a selected row with a trailing " ✓".
    QStringList shownList() const
    {
        QStringList shown;
        for (const auto& item : picker_.listView()->items())
            shown << (item.kind == Kind::header ? "[" + item.title + "]"
                                                : item.title + (item.selected ? " ✓" : ""));
        return shown;
    }

    void clickRow(const QString& name)
    {
        const auto& items = picker_.listView()->items();
        for (std::size_t index = 0; index < items.size(); ++index)
            if (items[index].kind == Kind::row && items[index].title == name) {
                QTest::mouseClick(picker_.listView()->viewport(), Qt::LeftButton, {},
                                  picker_.listView()->itemRect(index).center());
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }

    void copyFont(const std::string& dejaVuFile, const fs::path& relative)
    {
        fs::create_directories((project_.path() / relative).parent_path());
        fs::copy_file(test::dejaVuFont(dejaVuFile), project_.path() / relative);
    }

    std::shared_ptr<test::ScriptedFontBackEnd> backEnd_ = std::make_shared<test::ScriptedFontBackEnd>(
        QStringList{"Zapfino", "Inter Display", "Arial", "Inter", "DejaVu Sans"});
    FontLibrary library_{backEnd_};
    std::shared_ptr<test::FakeFileChooser> files_ = std::make_shared<test::FakeFileChooser>();
    test::TemporaryFolder project_;
    QStringList set_;
    /// Every file handed to the import; a file that is not there fails.
    std::vector<fs::path> imported_;
    FontPicker::Import import_ = [this](const fs::path& file) -> std::optional<std::string> {
        imported_.push_back(file);
        if (!fs::exists(file))
            return std::nullopt;
        return "assets/fonts/" + file.filename().string();
    };
    FontPicker picker_{library_, files_, import_, [this](const QString& value) { set_ << value; }};
};

TEST_F(FontPickerWindow, searchMatchesNamesAnywhereIgnoringCaseAndKeepsTheQueryAsTyped)
{
    openList();
    EXPECT_EQ(shownList(), (QStringList{"[On this computer]", "Arial", "DejaVu Sans", "Inter", "Inter Display",
                                        "Zapfino"}))
        << "without a project there is no project section";

    search("inter");
    EXPECT_EQ(shownList(), (QStringList{"[On this computer]", "Inter", "Inter Display"}));
    search("inter ");
    EXPECT_EQ(shownList(), (QStringList{"[On this computer]", "Inter Display"})) << "the trailing space counts";
    search("nothing like it");
    EXPECT_EQ(shownList(), (QStringList{"[On this computer]"}));

    picker_.list()->close();
    openList();
    EXPECT_EQ(picker_.searchField()->text(), "nothing like it") << "the query outlives the list";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(picker_.searchField())->text(QAccessible::Name), "Search fonts");
}

TEST_F(FontPickerWindow, aClickedRowIsSetAndClosesTheList)
{
    openList();
    clickRow("Inter Display");
    EXPECT_EQ(set_, QStringList{"Inter Display"});
    EXPECT_TRUE(test::waitUntil([&] { return !picker_.list(); }));
}

TEST_F(FontPickerWindow, aProjectFamilyIsMarkedForAnyOfItsFilesAndBesideAnInstalledFamilyOfItsName)
{
    copyFont("DejaVuSans.ttf", "assets/fonts/Sans-Book.ttf");
    copyFont("DejaVuSans-Bold.ttf", "assets/fonts/Sans-Bold.ttf");
    copyFont("DejaVuSerif.ttf", "assets/Serif.ttf");
    picker_.setRoot(project_.path());
    picker_.setValue("assets/fonts/Sans-Bold.ttf");
    openList();
    EXPECT_EQ(shownList(), (QStringList{"[In this project]", "DejaVu Sans ✓", "DejaVu Serif", "[On this computer]",
                                        "Arial", "DejaVu Sans", "Inter", "Inter Display", "Zapfino"}));
    EXPECT_EQ(picker_.listView()->items()[1].entry.value, "assets/fonts/Sans-Book.ttf");

    picker_.setValue("DejaVu Sans");
    EXPECT_EQ(shownList().filter("DejaVu Sans ✓").size(), 2) << "the installed family and the project's";

    search("serif");
    EXPECT_EQ(shownList(), (QStringList{"[In this project]", "DejaVu Serif", "[On this computer]"}));
    search("inter");
    EXPECT_EQ(shownList(), (QStringList{"[On this computer]", "Inter", "Inter Display"}))
        << "a project section without a match is left out";
}

TEST_F(FontPickerWindow, theKeyboardGoesFromTheSearchDownTheRowsOverTheHeadersAndReturnSets)
{
    copyFont("DejaVuSerif.ttf", "assets/Serif.ttf");
    picker_.setRoot(project_.path());
    openList();
    ASSERT_TRUE(picker_.searchField()->hasFocus());
    FontListView& list = *picker_.listView();
    QTest::keyClick(picker_.searchField(), Qt::Key_Down);
    EXPECT_TRUE(list.hasFocus());
    EXPECT_EQ(list.currentIndex().data().toString(), "DejaVu Serif") << "the first font, not its header";
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentIndex().data().toString(), "Arial") << "over the header of the installed families";
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.currentIndex().data().toString(), "DejaVu Serif");
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(set_, QStringList{"Arial"});
    EXPECT_TRUE(test::waitUntil([&] { return !picker_.list(); }));
}

TEST_F(FontPickerWindow, screenReadersReadEachRowByItsFontsName)
{
    openList();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker_.listView());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "Fonts");
    QStringList read;
    for (int child = 0; child < list->childCount(); ++child)
        read << list->child(child)->text(QAccessible::Name);
    EXPECT_EQ(read, (QStringList{"On this computer", "Arial", "DejaVu Sans", "Inter", "Inter Display", "Zapfino"}));
}

TEST_F(FontPickerWindow, importingHandsOverTheFileSetsItsValueAndClosesTheList)
{
    picker_.setRoot(project_.path());
    copyFont("DejaVuSerif.ttf", "Downloads/Brand.ttf");
    files_->answers.push_back(project_.path() / "Downloads/Brand.ttf");
    openList();
    picker_.importFontFile();
    ASSERT_TRUE(test::waitUntil([&] { return !set_.isEmpty(); }));
    EXPECT_EQ(set_, QStringList{"assets/fonts/Brand.ttf"});
    EXPECT_EQ(imported_, std::vector<fs::path>{project_.path() / "Downloads/Brand.ttf"});
    ASSERT_EQ(files_->questions.size(), 1u);
    EXPECT_EQ(files_->questions[0].prompt, "Import");
    EXPECT_EQ(files_->questions[0].extensions, (std::vector<std::string>{"ttf", "otf", "woff", "woff2"}));
    EXPECT_TRUE(test::waitUntil([&] { return !picker_.list(); }));
}

TEST_F(FontPickerWindow, aFailedOrCancelledImportKeepsTheListOpenAndTheValue)
{
    picker_.setRoot(project_.path());
    picker_.setValue("Arial");
    files_->answers.push_back(project_.path() / "Downloads/missing.ttf");
    files_->answers.push_back(std::nullopt);
    openList();
    for (const char* attempt : {"a missing file", "a cancelled panel"}) {
        SCOPED_TRACE(attempt);
        const auto asked = files_->questions.size();
        for (QToolButton* button : picker_.list()->findChildren<QToolButton*>())
            if (button->text() == "Import Font File…")
                button->click();
        ASSERT_TRUE(test::waitUntil([&] { return files_->questions.size() == asked + 1; }));
        QApplication::processEvents();
        EXPECT_TRUE(set_.isEmpty());
        EXPECT_EQ(picker_.value(), "Arial");
        ASSERT_TRUE(picker_.list());
        EXPECT_TRUE(picker_.list()->isVisible());
    }
}

TEST_F(FontPickerWindow, withoutAProjectImportAsksNothing)
{
    openList();
    picker_.importFontFile();
    QApplication::processEvents();
    EXPECT_TRUE(files_->questions.empty());
    EXPECT_TRUE(imported_.empty());
    EXPECT_TRUE(set_.isEmpty());
}

TEST_F(FontPickerWindow, rowsLookUpTheirFacesOnlyAsTheyArePainted)
{
    QStringList many;
    for (int index = 0; index < 400; ++index)
        many << QStringLiteral("Family %1").arg(index, 3, 10, QLatin1Char('0'));
    backEnd_->families = many;
    openList();
    QApplication::processEvents();
    picker_.list()->grab();
    EXPECT_GT(picker_.listView()->facesLookedUp(), 5);
    EXPECT_LT(picker_.listView()->facesLookedUp(), 40) << "only the rows in view";
}

/// A font row's name drawn as the list draws it, in `family`, on the row's background.
QImage rowDrawnIn(const QString& family, const QImage& row)
{
    QImage image(row.size(), row.format());
    image.fill(row.pixelColor(1, 1));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont face = brand::systemFont(14);
    face.setFamilies({family});
    painter.setFont(face);
    painter.setPen(QColor(0, 0, 0, 217));
    painter.drawText(QRect(14, 5, row.width() - 28, row.height() - 10), Qt::AlignLeft | Qt::AlignVCenter,
                     "DejaVu Serif");
    return image;
}

int differingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += !test::near(a.pixelColor(x, y), b.pixelColor(x, y), 24);
    return differing;
}

TEST_F(FontPickerWindow, drawsAProjectFontInItsOwnFace)
{
    backEnd_->registerWithQt = true;
    copyFont("DejaVuSerif.ttf", "assets/fonts/Brand.ttf");
    picker_.setRoot(project_.path());
    picker_.setValue("assets/fonts/Brand.ttf");
    openList();
    QApplication::processEvents();
    const QImage shot = test::screenshot(*picker_.list(), "font-picker-open");
    test::screenshot(picker_, "font-picker-field");
    EXPECT_EQ(picker_.shownName(), "DejaVu Serif");
    EXPECT_EQ(picker_.shownFamily(), "DejaVu Serif");

    const auto& items = picker_.listView()->items();
    ASSERT_EQ(items[1].title, "DejaVu Serif");
    const QRect row = picker_.listView()->itemRect(1).translated(
        picker_.listView()->viewport()->mapTo(picker_.list(), QPoint(0, 0)));
    const QImage drawn = shot.copy(row);
    const int ownFace = differingPixels(drawn, rowDrawnIn("DejaVu Serif", drawn));
    const int fallbackFace = differingPixels(drawn, rowDrawnIn("No Such Family Anywhere", drawn));
    EXPECT_GT(fallbackFace, 40);
    EXPECT_LT(ownFace * 4, fallbackFace);
}

TEST(WeightPicker, showsTheNearestNameDrawnInTheWeightOfTheValue)
{
    struct Case {
        double css;
        const char* name;
        QFont::Weight drawn;
    };
    const Case cases[] = {
        {450, "Regular", QFont::Medium},
        {150, "Thin", QFont::ExtraLight},
        {0, "Thin", QFont::Thin},
        {1000, "Black", QFont::Black},
    };
    WeightPicker picker([](double) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        picker.setValue(c.css);
        EXPECT_EQ(picker.shownName(), c.name);
        EXPECT_EQ(picker.shownFont().weight(), c.drawn);
    }
}

/// The dark pixels of an image: how much ink its text took.
int inkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

TEST(WeightPicker, heavierWeightsDrawWithMoreInkAndTheMenuSetsTheChosenWeight)
{
    std::vector<double> chosen;
    WeightPicker picker([&chosen](double css) { chosen.push_back(css); });
    picker.resize(120, 26);
    picker.show();
    picker.setValue(100);
    const int thin = inkOf(test::screenshot(picker, "weight-picker-thin"));
    picker.setValue(900);
    const int black = inkOf(test::screenshot(picker, "weight-picker-black"));
    EXPECT_GT(black, thin);

    QTest::mouseClick(&picker, Qt::LeftButton);
    ASSERT_TRUE(picker.menu());
    const QList<QAction*> items = picker.menu()->actions();
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[0]->text(), "Thin");
    EXPECT_EQ(items[0]->font().weight(), QFont::Thin);
    EXPECT_EQ(items[8]->text(), "Black");
    EXPECT_EQ(items[8]->font().weight(), QFont::Black);
    for (QAction* item : items)
        EXPECT_FALSE(item->isChecked());
    items[6]->trigger();
    EXPECT_EQ(chosen, std::vector<double>{700});
    test::screenshot(*picker.menu(), "weight-picker-menu");
}

} // namespace
} // namespace zoetra::fontPickerTest
