/*
 * Covers two JSON documents: the brief, which is parsed strictly and encoded again, and the
 * storyboard, which is loaded by one type and edited by another. The storyboard edits take the
 * folder, not an open document, so the tests write storyboard.json, call the editor and read the
 * file back. Loading answers a missing or bad file with nullopt, while editing a missing or broken
 * one throws and leaves the folder's file as it was.
 */
#include "kit/core/documents/Brief.hpp"
#include "kit/core/editing/StoryboardEditor.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "testing/Files.hpp"
#include "testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {
namespace fs = std::filesystem;

const std::string briefJSON = R"({"name":"Launch","prompt":"A launch video","seconds":30,"width":1920,
  "height":1080,"fps":30,"style":"minimal","styleNotes":"","bpm":120,"brand":{"colors":["#FF0000"]}})";

TEST(Brief, decodesStrictlyAndEncodesSorted)
{
    const Brief brief = Brief::parse(briefJSON);
    EXPECT_EQ(brief.width, 1920);
    EXPECT_EQ(brief.brand.colors, std::vector<std::string>{"#FF0000"});
    EXPECT_FALSE(brief.brand.logo);
    EXPECT_EQ(Brief::parse(brief.encoded()), brief);
    const std::string encoded = brief.encoded();
    // Members are written in name order: bpm before brand because p sorts before r, and style
    // before the longer styleNotes.
    EXPECT_LT(encoded.find("\"bpm\""), encoded.find("\"brand\""));
    EXPECT_LT(encoded.find("\"style\""), encoded.find("\"styleNotes\""));
    EXPECT_EQ(encoded.back(), '}');

    // Takes out the first occurrence of the member, which has to be in the text: otherwise replace
    // throws std::out_of_range and not the Error expected below.
    auto without = [](std::string text, const std::string& member) {
        return text.replace(text.find(member), member.size(), "");
    };
    EXPECT_THROW(Brief::parse(without(briefJSON, R"("styleNotes":"",)")), Error);
    // A width has to be a whole number. The cuts before and after this line leave valid JSON, so
    // they fail for the missing member and not for bad syntax.
    EXPECT_THROW(Brief::parse(std::string(briefJSON).replace(briefJSON.find("1920"), 4, "64.5")), Error);
    EXPECT_THROW(Brief::parse(without(briefJSON, R"("colors":["#FF0000"])")), Error);
}

// Each test gets a new fixture object and so a new folder, where storyboard.json does not exist
// until write is called.
class StoryboardFile : public ::testing::Test {
protected:
    void write(const std::string& text) { test::writeFile(path(), text); }
    std::string read() const { return test::readFile(path()); }
    fs::path path() const { return folder.path() / "storyboard.json"; }
    test::TemporaryFolder folder;
};

TEST_F(StoryboardFile, loadIsStrictAndNeverFails)
{
    EXPECT_EQ(Storyboard::load(folder.path()), std::nullopt);
    // A null purpose reads as absent, and the unknown member x is ignored.
    write(R"({"status":"draft","targetSeconds":20,"cards":[{"id":"a","title":"A","purpose":null,"x":1}]})");
    const auto storyboard = Storyboard::load(folder.path());
    ASSERT_TRUE(storyboard);
    EXPECT_EQ(storyboard->status, Storyboard::Status::draft);
    ASSERT_NE(storyboard->card("a"), nullptr);
    EXPECT_FALSE(storyboard->card("a")->purpose);
    EXPECT_EQ(storyboard->card("b"), nullptr);
    for (const char* bad : {R"({"status":"Draft","targetSeconds":20,"cards":[]})",
                            R"({"status":"draft","targetSeconds":20,"cards":[{"id":"a"}]})",
                            R"({"status":"draft","targetSeconds":20,"cards":[{"id":"a","title":"A","changed":"yes"}]})",
                            R"({"status":"draft","cards":[]})", "not json"}) {
        write(bad);
        EXPECT_EQ(Storyboard::load(folder.path()), std::nullopt) << bad;
    }
}

TEST_F(StoryboardFile, fieldEditsTouchOnlyTheirMemberAndSkipNoOps)
{
    // The odd cards are traps: the number 7 must not match the text id 7, and of the two cards
    // with id a only the first may be edited. An id that no card has is passed over without an
    // error.
    const std::string original = "{\n  \"x-note\": 1,\n  \"status\": \"generated\",\n  \"targetSeconds\": 20,\n"
                                 "  \"cards\": [\n    { \"id\": 7, \"title\": \"number id\" },\n"
                                 "    { \"id\": \"a\", \"title\": \"A\", \"mine\": true },\n"
                                 "    { \"id\": \"a\", \"title\": \"second A\" }\n  ]\n}\n";
    write(original);
    StoryboardEditor::setCardField("a", "title", "A", false, folder.path());
    StoryboardEditor::setCardField("a", "purpose", std::nullopt, false, folder.path());
    StoryboardEditor::setCardField("7", "title", "x", false, folder.path());
    StoryboardEditor::clearChanged("a", folder.path());
    EXPECT_EQ(read(), original) << "no-op edits write nothing";

    // White space around the text is trimmed, leaving Hook, and the true marks the card as
    // changed.
    StoryboardEditor::setCardField("a", "purpose", " \n Hook\t\n", true, folder.path());
    const OrderedJSON edited = OrderedJSON::parse(read());
    const auto& cards = edited.find("cards")->asArray();
    EXPECT_EQ(cards[1]["purpose"], OrderedJSON("Hook"));
    EXPECT_EQ(cards[1]["changed"], OrderedJSON(true));
    EXPECT_FALSE(cards[2]["purpose"]) << "only the first card with the id";
    const std::string text = read();
    EXPECT_LT(text.find("\"x-note\""), text.find("\"status\""));
    EXPECT_LT(text.find("\"mine\""), text.find("\"purpose\"")) << "new members go after existing ones";

    // Trimming leaves nothing of this text, and an empty result removes the member as nullopt
    // does.
    StoryboardEditor::setCardField("a", "purpose", "  \n", false, folder.path());
    StoryboardEditor::clearChanged("a", folder.path());
    const OrderedJSON cleared = OrderedJSON::parse(read());
    EXPECT_FALSE(cleared.find("cards")->asArray()[1]["purpose"]);
    EXPECT_FALSE(cleared.find("cards")->asArray()[1]["changed"]);
}

TEST_F(StoryboardFile, clearingAMemberEveryCardNeedsIsRefused)
{
    write(R"({"status":"draft","targetSeconds":20,"cards":[{"id":"a","title":"A"}]})");
    const std::string before = read();
    EXPECT_THROW(StoryboardEditor::setCardField("a", "title", " ", false, folder.path()), StoryboardEditor::EditError);
    EXPECT_THROW(StoryboardEditor::setCardField("a", "id", std::nullopt, false, folder.path()), StoryboardEditor::EditError);
    EXPECT_EQ(read(), before);
    EXPECT_TRUE(Storyboard::load(folder.path()));
}

TEST_F(StoryboardFile, addAndRemoveCardsAndStatus)
{
    write(R"({"status":"drafting","targetSeconds":20,"cards":[{"id":"a","title":"A"},{"id":"b","title":"B"},{"id":"a","title":"A2"}]})");
    // Adding a card drops the cards that have the same id: of a, b, a only b stays, and the new a
    // goes to the end.
    StoryboardEditor::addCard({"a", "New A", "Open", {}, {}, {}, {}, {}}, folder.path());
    auto storyboard = Storyboard::load(folder.path());
    ASSERT_EQ(storyboard->cards.size(), 2u);
    EXPECT_EQ(storyboard->cards[0].id, "b");
    EXPECT_EQ(storyboard->cards[1].title, "New A");
    EXPECT_EQ(storyboard->cards[1].purpose, "Open");

    StoryboardEditor::setStatus(Storyboard::Status::generating, folder.path());
    EXPECT_EQ(Storyboard::load(folder.path())->status, Storyboard::Status::generating);
    StoryboardEditor::removeCard("b", folder.path());
    EXPECT_EQ(Storyboard::load(folder.path())->cards.size(), 1u);

    // Without a cards member there is nothing to remove, yet the edit writes an empty list.
    write(R"({"status":"drafting","targetSeconds":20})");
    StoryboardEditor::removeCard("zz", folder.path());
    EXPECT_EQ(read(), "{ \"status\": \"drafting\", \"targetSeconds\": 20, \"cards\": [] }\n");
}

TEST_F(StoryboardFile, failuresLeaveTheFileAlone)
{
    EXPECT_THROW(StoryboardEditor::setStatus(Storyboard::Status::draft, folder.path()), Error) << "missing file";
    write("{ broken");
    EXPECT_THROW(StoryboardEditor::setStatus(Storyboard::Status::draft, folder.path()), Error);
    EXPECT_EQ(read(), "{ broken");
}

} // namespace
} // namespace zoetra
