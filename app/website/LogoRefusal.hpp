#pragma once

#include "kit/core/Error.hpp"

#include <string>
#include <string_view>

namespace zoetra {

/// Why a logo the website shows was left out of the project. Its description is
/// the reason alone; `sentence` names the logo and is the text the user sees.
class LogoRefusal : public Error {
public:
    using Error::Error;

    static LogoRefusal tooSmall() { return LogoRefusal("it is under 201 bytes, too small to be a logo"); }
    static LogoRefusal notAnImage() { return LogoRefusal("it is not a PNG, JPEG, WebP or SVG image"); }
    static LogoRefusal unreadableSvg() { return LogoRefusal("it is not a readable SVG drawing"); }
    static LogoRefusal tooLong() { return LogoRefusal("its SVG is 400,000 characters or longer"); }
    static LogoRefusal tooManyCopies()
    {
        return LogoRefusal("its SVG copies its shapes too deeply or too often to be drawn");
    }
    static LogoRefusal endlessCopies() { return LogoRefusal("its SVG copies a shape into itself"); }
    static LogoRefusal uncheckable() { return LogoRefusal("the page it came from couldn't check it"); }

    /// Where a logo drawn inline in the page came from, for `sentence`.
    static constexpr std::string_view inThePage = "drawn in the page";
    /// Where a downloaded logo came from, for `sentence`.
    static std::string at(std::string_view address) { return "at " + std::string(address); }

    /// "The logo <source> was left out: <reason>."
    std::string sentence(std::string_view source) const
    {
        return "The logo " + std::string(source) + " was left out: " + description() + ".";
    }
};

} // namespace zoetra
