#pragma once

// The fuzz targets of zoetra_fuzz: functions that take one input of arbitrary
// bytes, run the code under test on it and check what must hold for every
// input. The driver (FuzzMain.cpp) feeds each target mutations of the files in
// its corpus folder, tests/fuzz/corpus/<corpus>/.
//
// Adding a target takes three steps:
//  1. a file tests/fuzz/<Name>Fuzz.cpp that defines the function and registers it:
//
//       namespace zoetra::fuzz {
//       namespace {
//       void sanitizeSvg(std::string_view input)
//       {
//           const std::string clean = SvgSanitizer::clean(input);   // must not crash
//           check(isSafe(clean), "the cleaned SVG still holds a script");
//       }
//       const Registration svg{{"svg", "svg", sanitizeSvg}};
//       } // namespace
//       } // namespace zoetra::fuzz
//
//  2. a few typical inputs, one per file, in tests/fuzz/corpus/svg/;
//  3. the target's name in ZOETRA_FUZZ_TARGETS in tests/fuzz/CMakeLists.txt
//     (one CTest test per target, labelled `fuzz`), and its library in the
//     executable's link list there when it is not linked yet.
//
// A target treats the refusals its code is meant to give (a parse error) as
// normal outcomes; anything else it throws, and a failed check(), fails the
// run with the input that caused it. Crashes and memory errors end the run
// under the sanitizers (`make sanitize`).

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zoetra::fuzz {

struct Target {
    /// The name the driver and CTest know the target by.
    std::string name;
    /// The folder under tests/fuzz/corpus/ holding the target's seed inputs.
    std::string corpus;
    std::function<void(std::string_view input)> run;
};

/// A property of the code under test that an input broke.
class Violation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Throws a Violation with `what` unless `holds`.
inline void check(bool holds, const std::string& what)
{
    if (!holds)
        throw Violation(what);
}

/// Every registered target, in registration order.
std::vector<Target>& targets();

/// Registers a target when its file's statics are initialised.
struct Registration {
    explicit Registration(Target target) { targets().push_back(std::move(target)); }
};

} // namespace zoetra::fuzz
