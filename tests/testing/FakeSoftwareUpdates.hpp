#pragma once

#include "app/model/SoftwareUpdates.hpp"
#include "kit/support/Completion.hpp"

#include <optional>

namespace zoetra::test {

/// Answers every check with `answer`, after `gate` resolves when one is set.
class FakeSoftwareUpdates : public SoftwareUpdates {
public:
    QCoro::Task<UpdateCheck> check() override
    {
        ++checks;
        if (gate) {
            const Completion<Done> held = *gate;
            co_await held;
        }
        co_return answer;
    }

    UpdateCheck answer{.outcome = UpdateCheck::Outcome::upToDate, .installedVersion = "1.0"};
    std::optional<Completion<Done>> gate;
    int checks = 0;
};

} // namespace zoetra::test
