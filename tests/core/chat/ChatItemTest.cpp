#include "kit/core/chat/ChatItem.hpp"

#include "kit/core/documents/DocumentReader.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

ChatItem decode(const std::string& json) { return ChatItem::fromJSON(DocumentReader(JSONValue::decode(json), "item")); }

TEST(ChatItem, theJSONFormKeepsEveryFieldAndWritesNoNullLayer)
{
    const ChatItem withLayer{"3F2504E0-4F89-41D3-9A0C-0305E82C3301", ChatItem::Kind::user, "Make it blue", "Headline"};
    const ChatItem withoutLayer{"3F2504E0-4F89-41D3-9A0C-0305E82C3302", ChatItem::Kind::status, "Done in 3s", {}};
    EXPECT_EQ(decode(withLayer.toJSON().encoded()), withLayer);
    EXPECT_EQ(decode(withoutLayer.toJSON().encoded()), withoutLayer);
    EXPECT_FALSE(withoutLayer.toJSON().find("layer"));
    EXPECT_EQ(withoutLayer.toJSON()["kind"], JSONValue("status"));
}

TEST(ChatItem, aLowerCaseIdIsReadAndKeptInUpperCase)
{
    const auto item = decode(R"({"id":"3f2504e0-4f89-41d3-9a0c-0305e82c33ab","kind":"tool","text":"Bash · ls"})");
    EXPECT_EQ(item.id, "3F2504E0-4F89-41D3-9A0C-0305E82C33AB");
    EXPECT_EQ(item.kind, ChatItem::Kind::tool);
}

TEST(ChatItem, anItemMissingAMemberOrWithAnUnknownKindIsRefused)
{
    const char* bad[] = {
        R"({"kind":"user","text":"x"})",
        R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","text":"x"})",
        R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","kind":"user"})",
        R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","kind":"system","text":"x"})",
        R"({"id":"not-a-uuid","kind":"user","text":"x"})",
        R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","kind":"user","text":"x","layer":7})",
    };
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        EXPECT_THROW(decode(json), DocumentError);
    }
}

TEST(ChatItem, aNewItemHasAFreshUpperCaseId)
{
    const auto a = ChatItem::make(ChatItem::Kind::assistant, "Hello");
    const auto b = ChatItem::make(ChatItem::Kind::assistant, "Hello");
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(decode(a.toJSON().encoded()), a);
    EXPECT_EQ(chatItemKindNamed("error"), ChatItem::Kind::error);
    EXPECT_FALSE(chatItemKindNamed("Error"));
}

} // namespace
} // namespace zoetra
