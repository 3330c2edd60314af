/*
 * Exercises the collapsible inspector section, first by its behaviour and then by its looks. A
 * section gets a title, a settings store and a function that builds its content; the open state
 * lives in the store under a key made from the title. Clicking the toggle writes that key, and the
 * sections sharing store and title follow it, building or dropping their content as they do. The
 * last test fills one section with real fields and checks pixels and geometry in a screenshot.
 */
#include "app/views/inspector/InspectorSection.hpp"

#include "app/views/inspector/AssetField.hpp"
#include "app/views/inspector/Captioned.hpp"
#include "app/views/inspector/ColorField.hpp"
#include "app/views/inspector/EasingPicker.hpp"
#include "app/views/inspector/OptionPicker.hpp"
#include "app/views/inspector/ScrubField.hpp"
#include "app/views/inspector/TextArea.hpp"
#include "app/views/inspector/TwoColumns.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "kit/support/SettingsStore.hpp"

#include "tests/testing/ModelRig.hpp"
#include "tests/testing/WidgetShots.hpp"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// Sections over settings of their own, counting the contents they build.
class Sections : public ::testing::Test {
protected:
    // Adding the section to the column makes window_ its parent, so window_ deletes it and tests
    // must not. The function passed in may run several times in a section's life, once for each
    // opening, and built_ adds up the runs across the sections of a test.
    InspectorSection* make(const QString& title)
    {
        auto* section = new InspectorSection(title, settings_, [this] {
            ++built_;
            return new QLabel("content");
        });
        column_->addWidget(section);
        return section;
    }

    // Declared before window_ so that it is destroyed after it: the sections die with the window
    // while the store they refer to still exists.
    InMemorySettingsStore settings_;
    QWidget window_;
    QVBoxLayout* column_ = new QVBoxLayout(&window_);
    int built_ = 0;
};

TEST_F(Sections, openByDefaultAndBuildTheirContentOnlyWhileOpen)
{
    InspectorSection* transform = make("Transform");
    EXPECT_TRUE(transform->isOpen());
    EXPECT_EQ(built_, 1);

    QTest::mouseClick(transform->toggle(), Qt::LeftButton);
    EXPECT_FALSE(transform->isOpen());
    // Closing drops the content instead of hiding it, so a pointer taken from content() earlier
    // must not be used after a close.
    EXPECT_EQ(transform->content(), nullptr);
    EXPECT_EQ(settings_.boolean("inspector.section.Transform"), false);

    InspectorSection* again = make("Transform");
    EXPECT_FALSE(again->isOpen()) << "a new section of that title starts closed";
    EXPECT_EQ(built_, 1) << "a closed section builds nothing";

    QTest::mouseClick(again->toggle(), Qt::LeftButton);
    EXPECT_EQ(settings_.boolean("inspector.section.Transform"), true);
    EXPECT_TRUE(transform->isOpen()) << "sections of one title open together";
    // One build from the first opening, plus one for each of the two sections when the shared key
    // turned true: 1 + 2 = 3.
    EXPECT_EQ(built_, 3);
}

// Two sections titled "Layer" cannot be opened separately, even if they stand for different
// things. The title goes into the key unchanged, spaces included, so renaming a section also makes
// it forget its stored state.
TEST_F(Sections, keyTheirStateByTitleOnly)
{
    InspectorSection* layer = make("Layer");
    InspectorSection* group = make("Layer");
    InspectorSection* scene = make("Scene");
    layer->setOpen(false);
    EXPECT_FALSE(group->isOpen());
    EXPECT_TRUE(scene->isOpen());
    EXPECT_EQ(InspectorSection::settingsKey("Into Outro"), "inspector.section.Into Outro");
}

TEST_F(Sections, sectionsOverOtherSettingsKeepTheirOwnState)
{
    InspectorSection* here = make("Music");
    InMemorySettingsStore otherSettings;
    // This section lives on the stack, and its store is declared above it so that the store
    // outlives it.
    InspectorSection elsewhere("Music", otherSettings, [] { return new QLabel; });
    here->setOpen(false);
    EXPECT_TRUE(elsewhere.isOpen());
}

TEST(InspectorGallery, aSectionWithEveryKindOfField)
{
    test::ModelRig rig;
    // The callbacks do nothing because this test looks only at the layout. The builder captures
    // rig by reference, which holds because rig is declared before the section.
    InspectorSection section("Fields", rig.settings(), [&rig] {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(new TextArea("Hello there", [](const QString&) {}));
        column->addWidget(new Captioned("Align", new OptionPicker("center", {"left", "center", "right"},
                                                                  [](const QString&) {})));
        // Under optionPickerRule, "start" has no symbol and so calls for a menu, while the three
        // options above qualify for a row. The pair therefore covers both forms.
        column->addWidget(new Captioned("Fit", new OptionPicker("spaceBetween", {"start", "spaceBetween"},
                                                                [](const QString&) {})));
        column->addWidget(new Captioned("Easing", new EasingPicker("easeOutBack", [](const std::string&) {})));
        column->addWidget(new Captioned("Image", new AssetField(rig.model().openProject(), rig.model().projectFiles(),
                                                                rig.fileChooser, "", [](const QString&) {})));
        QGridLayout* grid = twoColumns::grid(8);
        twoColumns::place(*grid, 0, new Captioned("Size", new ScrubField({.symbol = "textformat.size"}, 64, [](double) {})));
        twoColumns::place(*grid, 1, new Captioned("Color", new ColorField("#ff8800", [](const QString&) {})));
        twoColumns::place(*grid, 2, new ScrubField({.label = "X", .style = ScrubField::Style::pixels}, 640, [](double) {}));
        twoColumns::place(*grid, 3, new ScrubField({.symbol = "rotate.right", .style = ScrubField::Style::degrees}, -12.5,
                                                   [](double) {}));
        // Until now the grid had no parent. Adding it to the column hands its widgets to content,
        // which then owns them.
        column->addLayout(grid);
        return content;
    });
    section.setAutoFillBackground(true);
    QPalette palette = section.palette();
    palette.setColor(QPalette::Window, semantic::controlBackground());
    section.setPalette(palette);
    // A width of 320 puts x = 160 in the middle of the bottom edge for the divider check below.
    // The height comes from the content, which is already built because sections start open.
    section.resize(320, section.sizeHint().height());
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));

    const QImage shot = test::screenshot(section, "inspector-section-fields");
    // The divider along the bottom edge, and the colour field's orange swatch.
    EXPECT_TRUE(test::near(shot.pixelColor(160, shot.height() - 1), QColor(230, 230, 230), 6));
    auto* color = section.findChild<ColorField*>();
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(test::near(shot.pixelColor(color->well()->mapTo(&section, QPoint(9, 9))), QColor(0xff, 0x88, 0x00), 2));
    // The two columns share the width, 8 apart.
    const QList<ScrubField*> numbers = section.findChildren<ScrubField*>();
    // The first of the three sits inside a Captioned, so its geometry is relative to that parent.
    // The other two are placed straight into the grid's second row and share a parent, which makes
    // their rectangles comparable.
    ASSERT_EQ(numbers.size(), 3);
    const QRect left = numbers[1]->geometry();
    const QRect right = numbers[2]->geometry();
    // An odd width cannot be split evenly, so one column may be a pixel wider.
    EXPECT_LE(std::abs(left.width() - right.width()), 1);
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A field at 0 with
    // width 100 has right() 99; with its neighbour at 108 the gap is 108 - 99 - 1 = 8.
    EXPECT_EQ(right.left() - left.right() - 1, twoColumns::columnSpacing);
}

} // namespace
} // namespace zoetra
