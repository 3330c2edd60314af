#include "app/views/strip/TransitionLength.hpp"

namespace zoetra::transitionLength {

double beatsOf(const std::optional<Timeline::Transition>& transition)
{
    if (!transition)
        return 1;
    const TimeSpan& length = transition->dur;
    switch (length.kind()) {
    case TimeSpan::Kind::ms:
        return length.number() / 500;
    case TimeSpan::Kind::beats:
        return length.number();
    case TimeSpan::Kind::bars:
        return length.number() * 4;
    }
    return 1;
}

std::optional<std::size_t> choiceOf(double beats)
{
    for (std::size_t index = 0; index < choices.size(); ++index)
        if (choices[index].beats == beats)
            return index;
    return std::nullopt;
}

} // namespace zoetra::transitionLength
