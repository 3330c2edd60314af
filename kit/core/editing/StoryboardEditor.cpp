/*
 * Edits the storyboard file's status and its list of cards. Every public operation passes a small
 * change to `update`, which reads the file, applies the change to a copy and writes only if the
 * two differ. Card changes work on a copy of the "cards" array and then set it back into the
 * document. An id that matches no card is not an error.
 */
#include "kit/core/editing/StoryboardEditor.hpp"

#include "kit/core/documents/DocumentFile.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/TextTrimming.hpp"


namespace zoetra::StoryboardEditor {
namespace fs = std::filesystem;
namespace {

// An exception from `body` leaves the file as it was, since the write comes last. The second,
// empty list in the result stands for deleted documents, as no edit here deletes one.
template <typename Body>
DocumentChanges update(const fs::path& root, Body body)
{
    const std::string file(Storyboard::fileName);
    const OrderedJSON original = readOrderedDocument(root, file);
    OrderedJSON document = original;
    body(document);
    if (document == original)
        return {};
    return {{writeProjectDocument(root, file, document.formatted())}, {}};
}

// Ids are compared byte for byte, with no Unicode normalization, so two spellings of the same
// accented letter are different ids.
bool hasId(const OrderedJSON& element, std::string_view id)
{
    const OrderedJSON* member = element.isObject() ? element.find("id") : nullptr;
    return member && member->isString() && member->asString() == id;
}

OrderedJSON::Array cardsOf(const OrderedJSON& document)
{
    const OrderedJSON* cards = document.find("cards");
    return cards && cards->isArray() ? cards->asArray() : OrderedJSON::Array{};
}

/// Applies `change` to the first card with `id`, if any, and puts the list back.
template <typename Change>
void editCard(OrderedJSON& document, std::string_view id, Change change)
{
    OrderedJSON::Array cards = cardsOf(document);
    for (OrderedJSON& card : cards) {
        if (hasId(card, id)) {
            change(card);
            // The list is moved away here, so the loop must end at once. Without a match
            // `document` is never set, and `update` then sees no change.
            document.set("cards", OrderedJSON(std::move(cards)));
            return;
        }
    }
}

// Drops every match and keeps the rest in order, including elements that have no string id.
OrderedJSON::Array withoutId(OrderedJSON::Array cards, std::string_view id)
{
    std::erase_if(cards, [&](const OrderedJSON& card) { return hasId(card, id); });
    return cards;
}

} // namespace

DocumentChanges setStatus(Storyboard::Status status, const fs::path& root)
{
    return update(root, [&](OrderedJSON& document) { document.set("status", std::string(Storyboard::rawValue(status))); });
}

DocumentChanges setCardField(std::string_view id, std::string_view field, const std::optional<std::string>& value,
                  bool markChanged, const fs::path& root)
{
    // Blank text counts as no value: "  Hook " is stored as "Hook", while "   " removes the
    // member. For "id" and "title" that is refused before the file is read.
    const std::string text = value ? trimmingWhitespace(*value) : std::string();
    if (text.empty() && (field == "id" || field == "title"))
        throw EditError("A storyboard card can't be left without its \"" + std::string(field) + "\"");
    return update(root, [&](OrderedJSON& document) {
        editCard(document, id, [&](OrderedJSON& card) {
            card.set(field, text.empty() ? std::nullopt : std::optional<OrderedJSON>(text));
            if (markChanged)
                card.set("changed", true);
        });
    });
}

// The mark is removed rather than set to false, so a card that was never marked stays as it is.
DocumentChanges clearChanged(std::string_view id, const fs::path& root)
{
    return update(root, [&](OrderedJSON& document) { editCard(document, id, [](OrderedJSON& card) { card.remove("changed"); }); });
}

DocumentChanges addCard(const Storyboard::Card& card, const fs::path& root)
{
    // Encoding and parsing turn the card into the ordered form that the list holds.
    const OrderedJSON encodedCard = OrderedJSON::parse(card.json().encoded());
    return update(root, [&](OrderedJSON& document) {
        // A replaced card moves to the end: adding b to [a, b, c] gives [a, c, b].
        OrderedJSON::Array cards = withoutId(cardsOf(document), card.id);
        cards.push_back(encodedCard);
        document.set("cards", OrderedJSON(std::move(cards)));
    });
}

DocumentChanges removeCard(std::string_view id, const fs::path& root)
{
    return update(root, [&](OrderedJSON& document) { document.set("cards", OrderedJSON(withoutId(cardsOf(document), id))); });
}

} // namespace zoetra::StoryboardEditor
