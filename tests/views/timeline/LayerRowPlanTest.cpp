// The plain rules of a layer's row and of the "Add" menu: renames, drops, the
// context menu and the toggles.
#include "app/views/timeline/AddLayerMenuPlan.hpp"
#include "app/views/timeline/LayerRowPlan.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

using layerRow::Command;

TEST(LayerRowPlan, aRenameCallsTheModelOnlyForAChangedDraft)
{
    // No value means that the model is not called at all, which differs from the empty name below:
    // that one is still passed on.
    EXPECT_EQ(layerRow::renameCall("Title", "Title"), std::nullopt);
    EXPECT_EQ(layerRow::renameCall("  Title  ", "Title"), "  Title  ") << "the model trims, not the row";
    EXPECT_EQ(layerRow::renameCall("", "Title"), "") << "the model ignores an empty name";
}

TEST(LayerRowPlan, aDropMovesTheDroppedTextUnlessItIsTheRowsOwnLayer)
{
    // The first argument is what was dropped, the second the row's own layer. The result is the
    // layer to move, or nothing when the drop changes nothing.
    EXPECT_EQ(layerRow::layerToMove("title", "logo"), "title");
    EXPECT_EQ(layerRow::layerToMove("logo", "logo"), std::nullopt);
    EXPECT_EQ(layerRow::layerToMove(std::nullopt, "logo"), std::nullopt);
    EXPECT_EQ(layerRow::layerToMove("some words", "logo"), "some words") << "taken as an id; the model refuses it";
}

TEST(LayerRowPlan, aDropOfTheSameIdFromTheOtherListIsAnotherLayer)
{
    struct Case {
        const char* name;
        // Without a value the dropped text does not say which list it comes from. It is then taken
        // for the row's own layer when the ids match, and nothing moves.
        std::optional<bool> droppedWholeVideo;
        bool rowWholeVideo;
        bool moves;
    };
    const Case cases[] = {
        {"the whole-video layer onto the scene's row", true, false, true},
        {"the scene's layer onto the whole-video row", false, true, true},
        {"the whole-video layer onto its own row", true, true, false},
        {"the scene's layer onto its own row", false, false, false},
        {"text from elsewhere naming the row's id", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LayerRef dropped("title", c.droppedWholeVideo);
        const auto moved = layerRow::layerToMove(dropped, LayerRef("title", c.rowWholeVideo));
        // The returned reference has to keep the flag of the dropped layer, not the row's, because
        // the id "title" alone would fit a layer in either list.
        EXPECT_EQ(moved, c.moves ? std::optional(dropped) : std::nullopt);
    }
}

TEST(LayerRowPlan, theMenuNamesEachToggleByTheLayersState)
{
    // The three flags are the layer's state; the three texts are the entries that depend on it.
    // Hide, lock and scope each follow their own flag and ignore the other two.
    struct Case {
        const char* name;
        bool hidden, locked, wholeVideo;
        const char *hide, *lock, *scope;
    };
    const Case cases[] = {
        {"a plain scene layer", false, false, false, "Hide", "Lock", "Show in All Scenes"},
        {"a hidden one", true, false, false, "Show", "Lock", "Show in All Scenes"},
        {"a locked one is offered every entry", false, true, false, "Hide", "Unlock", "Show in All Scenes"},
        {"a whole-video layer", false, false, true, "Hide", "Lock", "Only in This Scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<layerRow::MenuEntry> expected{
            {Command::rename, "Rename"},
            {Command::duplicate, "Duplicate"},
            {Command::bringToFront, "Bring to Front", true},
            {Command::sendToBack, "Send to Back"},
            {Command::toggleHidden, c.hide, true},
            {Command::toggleLocked, c.lock},
            {Command::toggleWholeVideo, c.scope},
            {Command::remove, "Delete", true, true},
        };
        // The lists are compared whole, so the order of the entries and their flags count too, and
        // a locked layer is offered the same commands, Delete among them.
        EXPECT_EQ(layerRow::menu(c.hidden, c.locked, c.wholeVideo), expected);
    }
}

TEST(LayerRowPlan, theTogglesShowWhileSetOrHovered)
{
    struct Case {
        const char* name;
        // One flag stands for locked in the first check and for hidden in the second, since both
        // toggles follow the same rule.
        bool set, hovering;
        layerRow::Toggle lock, eye;
    };
    // The third member says whether the toggle shows: it is true when the toggle is set or the
    // pointer is over the row. The icon and the word follow the set state alone, so hovering
    // changes neither.
    const Case cases[] = {
        {"neither set nor hovered", false, false, {false, "lock.open", false, "Lock"}, {false, "eye", false, "Hide"}},
        {"hovered", false, true, {false, "lock.open", true, "Lock"}, {false, "eye", true, "Hide"}},
        {"set", true, false, {true, "lock.fill", true, "Unlock"}, {true, "eye.slash", true, "Show"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layerRow::lockToggle(c.set, c.hovering), c.lock);
        EXPECT_EQ(layerRow::eyeToggle(c.set, c.hovering), c.eye);
    }
}

TEST(AddLayerMenuPlan, listsTheBuiltInKindsThenTheProjectsTypesInWords)
{
    using addLayerMenu::Action;
    const std::vector<addLayerMenu::Entry> builtIn{
        {"Text", "textformat", Action::text, {}},
        {"Image\u2026", "photo", Action::image, {}},
        {"Rectangle", "rectangle", Action::rectangle, {}},
        {"Ellipse", "circle", Action::ellipse, {}},
    };
    // The second list of the plan holds the project's own types; it stays empty here, and the
    // built-in entries are the same in both plans.
    EXPECT_EQ(addLayerMenu::plan({}), (addLayerMenu::Plan{builtIn, {}})) << "no section without project types";
    // Words are split at a capital or an underscore and just the first keeps its capital. The
    // entry also carries the type as the project spells it, because the words shown cannot be
    // turned back into it.
    EXPECT_EQ(addLayerMenu::plan({"LowerThird", "price_tag"}),
              (addLayerMenu::Plan{builtIn,
                                  {{"Lower third", "sparkles", Action::projectType, "LowerThird"},
                                   {"Price tag", "sparkles", Action::projectType, "price_tag"}}}));
}

} // namespace
} // namespace zoetra
