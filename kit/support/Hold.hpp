#pragma once

#include <functional>
#include <utility>

namespace zoetra {

/// Keeps something for as long as it is held: dropping it, or assigning
/// another hold to it, lets go once. An empty hold keeps nothing.
///
///     const Hold warm = toolHost.holdForTurn(root);   // the browser stays
///     co_await turn();                                 // until this scope ends
class Hold {
public:
    Hold() = default;
    explicit Hold(std::function<void()> release) : release_(std::move(release)) {}
    Hold(Hold&& other) noexcept : release_(std::exchange(other.release_, nullptr)) {}
    Hold& operator=(Hold&& other) noexcept
    {
        if (this != &other) {
            letGo();
            release_ = std::exchange(other.release_, nullptr);
        }
        return *this;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { letGo(); }

private:
    void letGo()
    {
        if (release_)
            std::exchange(release_, nullptr)();
    }

    std::function<void()> release_;
};

} // namespace zoetra
