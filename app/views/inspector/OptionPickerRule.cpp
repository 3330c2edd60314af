/*
 * Chooses how a picker is drawn from the option words alone, with one fixed table behind both
 * answers: `showsRow` asks `symbol` about the words, so a row has a symbol for each of its
 * buttons.
 */
#include "app/views/inspector/OptionPickerRule.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace zoetra::optionPickerRule {
namespace {

constexpr int mostOptionsInARow = 4;

constexpr std::array<std::pair<const char*, const char*>, 11> optionSymbols{{
    {"left", "text.alignleft"},
    {"center", "text.aligncenter"},
    {"right", "text.alignright"},
    {"justify", "text.justify"},
    {"top", "arrow.up.to.line"},
    {"middle", "arrow.up.and.down"},
    {"bottom", "arrow.down.to.line"},
    {"rectangle", "rectangle"},
    {"ellipse", "circle"},
    {"contain", "arrow.down.right.and.arrow.up.left"},
    {"cover", "arrow.up.left.and.arrow.down.right"},
}};

} // namespace

std::optional<QString> symbol(const QString& option)
{
    for (const auto& [word, name] : optionSymbols)
        if (option == QLatin1String(word))
            return QString::fromLatin1(name);
    return std::nullopt;
}

bool showsRow(const QStringList& options)
{
    // Five options give a menu even if each has a symbol, and so does {"left", "Center"}, because
    // the lookup is case-sensitive. The count is tested first, so longer lists skip the lookups.
    return options.size() <= mostOptionsInARow &&
           std::all_of(options.begin(), options.end(), [](const QString& option) { return symbol(option).has_value(); });
}

} // namespace zoetra::optionPickerRule
