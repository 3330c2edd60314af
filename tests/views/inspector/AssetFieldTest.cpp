/*
 * These tests drive an AssetField over a real model, a temporary project folder and a scripted
 * file chooser, and compare what reaches the owner's callback, the disk and the thumbnail. A test
 * builds the field with make, then pick queues an answer and clicks the replace button. The
 * outcome arrives later than the click, so it is awaited before it is compared. The owner only
 * records paths in sets_, so a test that wants the new picture shown hands the path back with
 * setValue.
 */
#include "app/model/EditHistory.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/views/inspector/AssetField.hpp"

#include "tests/testing/ModelRig.hpp"
#include "tests/testing/ProjectFixture.hpp"
#include "tests/testing/WaitUntil.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

using namespace std::chrono_literals;

/// An image field over the real model with a small project open, whose
/// owner records what it is given.
class AssetFieldOverProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig_.model().open(project_.root(), false);
        rig_.advance(0ms);
    }

    void make(const QString& value)
    {
        // The callback only appends to sets_, so an empty list means the field handed over no
        // path, and one entry means it did so exactly once.
        field_ = std::make_unique<AssetField>(rig_.model().openProject(), rig_.model().projectFiles(), rig_.fileChooser,
                                              value, [this](const QString& path) { sets_ << path; });
        field_->resize(240, 40);
        field_->show();
    }

    /// A picture file of one colour outside the project.
    std::filesystem::path picture(const std::string& name, QColor color)
    {
        // The format has no alpha and PNG is lossless, so a pixel read back from a .png file
        // equals color exactly. QImage::save takes the file type from the suffix, so name needs
        // one.
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(color);
        const std::filesystem::path file = outside_.path() / name;
        image.save(QString::fromStdString(file.string()));
        return file;
    }

    /// Picks `file` in the open panel through "Replace…".
    void pick(const std::filesystem::path& file)
    {
        // The answer must be queued before the click that asks for it. An empty list afterwards
        // shows that the answer was taken, not that the copy is done, so callers wait again for
        // their outcome.
        rig_.fileChooser->answers.push_back(file);
        QTest::mouseClick(field_->replaceButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return rig_.fileChooser->answers.empty(); }));
    }

    test::ProjectFixture project_;
    test::TemporaryFolder outside_;
    test::ModelRig rig_;
    // Declared after rig_, so it is destroyed first, while the model objects it was built on still
    // exist.
    std::unique_ptr<AssetField> field_;
    QStringList sets_;
};

TEST_F(AssetFieldOverProject, aPickedPictureIsCopiedIntoTheAssetsFolderAndSet)
{
    make("");
    EXPECT_EQ(field_->shownName(), "No image");
    EXPECT_FALSE(field_->thumbnail()->showsPicture());

    pick(picture("logo.png", Qt::red));
    ASSERT_EQ(rig_.fileChooser->questions.size(), 1u);
    EXPECT_EQ(rig_.fileChooser->questions[0].extensions, LayerEdits::imageTypes());
    ASSERT_TRUE(test::waitUntil([&] { return !sets_.isEmpty(); }));
    EXPECT_EQ(sets_, QStringList{"assets/logo.png"});
    EXPECT_TRUE(std::filesystem::exists(project_.root() / "assets/logo.png"));

    // Nothing stores the recorded path, so the test plays the owner here and gives it back.
    field_->setValue(sets_.front());
    EXPECT_EQ(field_->shownName(), "logo.png");
    EXPECT_TRUE(field_->thumbnail()->showsPicture());
    const QImage shot = test::screenshot(*field_, "inspector-asset-field");
    // The picture is one flat colour, so the centre of the thumbnail is red however the picture is
    // scaled.
    EXPECT_TRUE(test::near(shot.pixelColor(field_->thumbnail()->geometry().center()), Qt::red, 8));
}

TEST_F(AssetFieldOverProject, anExistingFileOfTheSameNameIsKeptNotReplaced)
{
    const std::filesystem::path existing = picture("logo.png", Qt::blue);
    std::filesystem::create_directories(project_.root() / "assets");
    std::filesystem::copy_file(existing, project_.root() / "assets/logo.png");
    // Removed so that the next picture call can make a green file under the same name.
    std::filesystem::remove(existing);

    make("");
    pick(picture("logo.png", Qt::green));
    ASSERT_TRUE(test::waitUntil([&] { return !sets_.isEmpty(); }));
    // The owner still gets the path although the project's file stays as it was; the blue pixel
    // below tells the two pictures apart.
    EXPECT_EQ(sets_, QStringList{"assets/logo.png"});
    const QImage kept(QString::fromStdString((project_.root() / "assets/logo.png").string()));
    EXPECT_EQ(kept.pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(AssetFieldOverProject, aCopyThatFailsKeepsTheValueAndReportsTheFailure)
{
    // A file where the assets folder belongs: the folder cannot be made.
    test::writeFile(project_.root() / "assets", "not a folder");
    make("assets/old.png");
    pick(picture("logo.png", Qt::red));
    // Waiting for the error first gives the empty list below its meaning: the attempt has ended by
    // then.
    EXPECT_TRUE(test::waitUntil([&] { return rig_.model().editHistory().error().has_value(); }));
    EXPECT_TRUE(sets_.isEmpty());
    EXPECT_EQ(field_->value(), "assets/old.png");
}

TEST_F(AssetFieldOverProject, aCancelledPanelChangesNothing)
{
    make("assets/old.png");
    // No answer is queued, which stands for a cancelled panel, so the wait is for the question
    // instead.
    QTest::mouseClick(field_->replaceButton(), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return rig_.fileChooser->questions.size() == 1; }));
    EXPECT_TRUE(sets_.isEmpty());
    EXPECT_FALSE(rig_.model().editHistory().error());
}

TEST_F(AssetFieldOverProject, readsOnlyPathsWhoseComponentsAreSafe)
{
    const std::filesystem::path inside = project_.root() / "assets/inside.png";
    std::filesystem::create_directories(inside.parent_path());
    std::filesystem::copy_file(picture("inside.png", Qt::red), inside);
    // A picture beside the project that a hand-written path could reach.
    const std::filesystem::path beside = project_.root().parent_path() / "beside.png";
    // The project's parent folder can hold a file from an earlier run, and copy_file would throw
    // on it without this option.
    std::filesystem::copy_file(picture("beside.png", Qt::red), beside, std::filesystem::copy_options::overwrite_existing);

    // Only the last path names no file. The second leads to the same picture as the first, so its
    // refusal comes from the ".." in the path.
    const std::pair<QString, bool> cases[] = {
        {"assets/inside.png", true},
        {"assets/../assets/inside.png", false},
        {"../beside.png", false},
        {QString::fromStdString(beside.string()), false},
        {"assets/missing.png", false},
    };
    make("");
    for (const auto& [value, shows] : cases) {
        // One field serves all cases and the shown picture comes first, so the later ones also
        // prove that an old thumbnail is cleared.
        field_->setValue(value);
        EXPECT_EQ(field_->thumbnail()->showsPicture(), shows) << value.toStdString();
    }
    std::filesystem::remove(beside);
}

TEST(AssetField, withoutAProjectReplaceAsksNothing)
{
    test::ModelRig rig;
    QStringList sets;
    AssetField field(rig.model().openProject(), rig.model().projectFiles(), rig.fileChooser, "assets/logo.png",
                     [&](const QString& path) { sets << path; });
    field.show();
    QTest::mouseClick(field.replaceButton(), Qt::LeftButton);
    EXPECT_TRUE(rig.fileChooser->questions.empty());
    EXPECT_TRUE(sets.isEmpty());
    EXPECT_FALSE(field.thumbnail()->showsPicture());
}

} // namespace
} // namespace zoetra
