// The layout of OrderedJSON::formatted(): containers on one line when they fit,
// expanded with two-space indentation otherwise.

#include "kit/core/json/JSONText.hpp"
#include "kit/core/json/OrderedJSON.hpp"
#include "kit/core/text/UnicodeText.hpp"

namespace zoetra {
namespace {

/// A container is written on one line when its level plus its one-line length
/// (in grapheme clusters) is at most this.
constexpr std::size_t inlineLimit = 96;
/// Objects with more members than this are expanded when they are rendered themselves.
constexpr std::size_t inlineObjectMembers = 4;
/// A container this deep inside the candidate has no one-line form.
constexpr int inlineDepthLimit = 2;

class Writer {
public:
    std::string document(const OrderedJSON& value)
    {
        std::string out;
        render(value, 0, out);
        out += '\n';
        return out;
    }

private:
    void render(const OrderedJSON& value, std::size_t level, std::string& out)
    {
        switch (value.kind()) {
        case OrderedJSON::Kind::Array:
            if (value.asArray().empty())
                out += "[]";
            else if (!renderInline(value, level, out))
                renderExpanded(value.asArray(), level, out);
            return;
        case OrderedJSON::Kind::Object:
            if (value.asObject().empty())
                out += "{}";
            else if (value.asObject().size() > inlineObjectMembers || !renderInline(value, level, out))
                renderExpanded(value.asObject(), level, out);
            return;
        default:
            appendScalar(value, out);
        }
    }

    /// Writes the one-line form when there is one and it fits; otherwise leaves `out` as it was.
    bool renderInline(const OrderedJSON& value, std::size_t level, std::string& out)
    {
        const std::size_t start = out.size();
        if (appendInlineForm(value, 0, out)
            && fits(std::string_view(out).substr(start), inlineLimit - std::min(level, inlineLimit)))
            return true;
        out.resize(start);
        return false;
    }

    /// True when `text` has at most `budget` grapheme clusters. A cluster is at
    /// least one byte, so short texts and ASCII texts need no segmentation.
    bool fits(std::string_view text, std::size_t budget)
    {
        if (text.size() <= budget)
            return true;
        if (unicode::isAscii(text))
            return false;
        return graphemes_.count(text) <= budget;
    }

    void renderExpanded(const OrderedJSON::Array& elements, std::size_t level, std::string& out)
    {
        out += "[\n";
        bool first = true;
        for (const OrderedJSON& element : elements) {
            if (!std::exchange(first, false))
                out += ",\n";
            indent(level + 1, out);
            render(element, level + 1, out);
        }
        out += '\n';
        indent(level, out);
        out += ']';
    }

    void renderExpanded(const OrderedJSON::Members& members, std::size_t level, std::string& out)
    {
        out += "{\n";
        bool first = true;
        for (const OrderedJSON::Member& member : members) {
            if (!std::exchange(first, false))
                out += ",\n";
            indent(level + 1, out);
            jsontext::appendQuoted(out, member.key);
            out += ": ";
            render(member.value, level + 1, out);
        }
        out += '\n';
        indent(level, out);
        out += '}';
    }

    static void indent(std::size_t level, std::string& out) { out.append(2 * level, ' '); }

    static void appendScalar(const OrderedJSON& value, std::string& out)
    {
        switch (value.kind()) {
        case OrderedJSON::Kind::Bool: out += value.asBool() ? "true" : "false"; break;
        case OrderedJSON::Kind::Number: jsontext::appendNumber(out, value.asNumber()); break;
        case OrderedJSON::Kind::String: jsontext::appendQuoted(out, value.asString()); break;
        default: out += "null";
        }
    }

    /// Appends the one-line form of `value` at `depth` inside the candidate;
    /// false when it has none. Containers with so many children that their
    /// one-line form cannot fit in any case answer false early: an element
    /// takes at least 3 clusters ("1, "), a member at least 7 ("\"\": 1, "),
    /// so this keeps long arrays from being laid out on one line just to be measured.
    static bool appendInlineForm(const OrderedJSON& value, int depth, std::string& out)
    {
        switch (value.kind()) {
        case OrderedJSON::Kind::Array: {
            const auto& elements = value.asArray();
            if (depth >= inlineDepthLimit || 3 * elements.size() > inlineLimit)
                return false;
            out += '[';
            bool first = true;
            for (const OrderedJSON& element : elements) {
                if (!std::exchange(first, false))
                    out += ", ";
                if (!appendInlineForm(element, depth + 1, out))
                    return false;
            }
            out += ']';
            return true;
        }
        case OrderedJSON::Kind::Object: {
            const auto& members = value.asObject();
            if (depth >= inlineDepthLimit || 7 * members.size() > inlineLimit)
                return false;
            if (members.empty()) {
                out += "{}";
                return true;
            }
            out += "{ ";
            bool first = true;
            for (const OrderedJSON::Member& member : members) {
                if (!std::exchange(first, false))
                    out += ", ";
                jsontext::appendQuoted(out, member.key);
                out += ": ";
                if (!appendInlineForm(member.value, depth + 1, out))
                    return false;
            }
            out += " }";
            return true;
        }
        default:
            appendScalar(value, out);
            return true;
        }
    }

    unicode::GraphemeCounter graphemes_;
};

} // namespace

std::string OrderedJSON::formatted() const
{
    return Writer().document(*this);
}

} // namespace zoetra
