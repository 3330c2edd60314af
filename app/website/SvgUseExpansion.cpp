/*
 * Works out how large an SVG becomes when each use is replaced by a copy of what it names, without
 * building the copies. readElements() turns the markup into a flat list linked by indices, with
 * children and use targets as edges. Expansion walks that graph from the root and totals an
 * element after its edges, so a shape copied many times is measured once. The walk stops when it
 * meets an element it is still inside, which of() reports as circular.
 */
#include "app/website/SvgUseExpansion.hpp"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <vector>

namespace zoetra {
namespace {

struct Element {
    std::vector<int> children;
    // Kept as text during the parse, because a use may name an element that comes later in the
    // file.
    QString reference; ///< the id a `use` names
    int target = -1;   ///< the element that id names, once resolved
};

/// The elements in document order (the root first), `use` targets resolved;
/// none when the markup does not parse.
std::vector<Element> readElements(const QByteArray& svg)
{
    std::vector<Element> elements;
    QHash<QString, int> ids;
    std::vector<int> open;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
        } else if (token == QXmlStreamReader::StartElement) {
            const int index = static_cast<int>(elements.size());
            Element element;
            const QXmlStreamAttributes attributes = reader.attributes();
            const QStringView href = attributes.value(QStringLiteral("href")).trimmed();
            if (reader.name() == u"use" && href.startsWith(u'#'))
                element.reference = href.sliced(1).toString();
            const QString id = attributes.value(QStringLiteral("id")).toString();
            // When an id occurs twice, the first element in document order keeps it.
            if (!id.isEmpty() && !ids.contains(id))
                ids.insert(id, index);
            // The links are indices and not pointers, since push_back may move the elements.
            if (!open.empty())
                elements[static_cast<std::size_t>(open.back())].children.push_back(index);
            elements.push_back(std::move(element));
            open.push_back(index);
        }
    }
    if (reader.hasError())
        return {};
    // An id that no element has leaves the target at -1, so that use counts as a plain element.
    for (Element& element : elements)
        if (!element.reference.isEmpty())
            element.target = ids.value(element.reference, -1);
    return elements;
}

/// One element's expansion: its copy with every `use` inside it expanded.
struct Expanded {
    std::uint64_t elements = 0;
    int nesting = 0;
};

/// Walks the elements depth first without recursion (a file may nest
/// thousands deep), each element once: a copy of an element expands like
/// the element itself.
class Expansion {
public:
    // Only a reference to the list is kept, so the list must outlive this object.
    explicit Expansion(const std::vector<Element>& elements)
        : elements_(elements), expanded_(elements.size()), state_(elements.size(), State::unseen)
    {
    }

    /// The root's expansion, or none when a `use` leads back into itself.
    std::optional<Expanded> ofRoot()
    {
        if (elements_.empty())
            return Expanded{};
        std::vector<Visit> path{{0}};
        state_[0] = State::open;
        while (!path.empty()) {
            Visit& visit = path.back();
            const Element& element = elements_[static_cast<std::size_t>(visit.element)];
            const std::optional<int> next = nextEdge(element, visit);
            if (!next) {
                finish(visit.element);
                path.pop_back();
                continue;
            }
            const auto reached = static_cast<std::size_t>(*next);
            // Open means the element is on the current path, as when a use inside group "a" names
            // "a". A done element is simply passed over, its total being ready.
            if (state_[reached] == State::open)
                return std::nullopt;
            if (state_[reached] == State::unseen) {
                state_[reached] = State::open;
                // This may reallocate the path and invalidate the visit reference, so it has to
                // come last in the turn.
                path.push_back({*next});
            }
        }
        return expanded_[0];
    }

private:
    enum class State { unseen, open, done };
    struct Visit {
        int element;
        std::size_t edge = 0; ///< the children in order, then the `use` target
    };

    static std::optional<int> nextEdge(const Element& element, Visit& visit)
    {
        // With two children, edges 0 and 1 are the children and 2 is the target; at 3 the element
        // is exhausted.
        while (visit.edge <= element.children.size()) {
            const std::size_t edge = visit.edge++;
            if (edge < element.children.size())
                return element.children[edge];
            if (element.target >= 0)
                return element.target;
        }
        return std::nullopt;
    }

    void finish(int index)
    {
        const auto at = static_cast<std::size_t>(index);
        const Element& element = elements_[at];
        // The element counts itself. A group of 10 paths totals 11; a use of it totals 12 with
        // nesting 1; a group of ten such uses totals 121, still with nesting 1.
        Expanded total{1, 0};
        const auto add = [&total](const Expanded& part, int deeper) {
            // Repeated doubling through nested copies could overflow the count, so it stops one
            // past the limit, which still shows that the limit was exceeded.
            total.elements = std::min(total.elements + part.elements, SvgUseExpansion::mostElements + 1);
            total.nesting = std::max(total.nesting, part.nesting + deeper);
        };
        for (int child : element.children)
            add(expanded_[static_cast<std::size_t>(child)], 0);
        if (element.target >= 0)
            add(expanded_[static_cast<std::size_t>(element.target)], 1);
        expanded_[at] = total;
        state_[at] = State::done;
    }

    const std::vector<Element>& elements_;
    std::vector<Expanded> expanded_;
    std::vector<State> state_;
};

} // namespace

SvgUseExpansion SvgUseExpansion::of(const QByteArray& svg)
{
    const std::vector<Element> elements = readElements(svg);
    const std::optional<Expanded> root = Expansion(elements).ofRoot();
    if (!root)
        return SvgUseExpansion{.circular = true};
    return SvgUseExpansion{.elements = root->elements, .nesting = root->nesting};
}

} // namespace zoetra
