#pragma once

// The benchmarks' own main (BenchMain.cpp) runs every benchmark, then what
// was left for the end, while every other object still lives.

#include <functional>
#include <string>
#include <vector>

namespace zoetra::bench {

/// What the benchmarks' main does once every benchmark has run, latest first:
/// a benchmark's application object ends there. Left to the static objects'
/// end instead, a Qt application goes after the objects it still uses (Qt
/// WebEngine's own), and the program crashes on its way out.
inline std::vector<std::function<void()>>& atEnd()
{
    static std::vector<std::function<void()>> ends;
    return ends;
}

/// The benchmark's application object of type `Application` (a Qt
/// application class), made on the first call as `name`, and ended by the
/// benchmarks' main once every benchmark has run.
template <class Application>
Application& endedApplication(const char* name)
{
    static int argc = 1;
    static std::string program(name);
    static char* argv[] = {program.data(), nullptr};
    static Application* const application = [] {
        auto* made = new Application(argc, argv);
        atEnd().push_back([made] { delete made; });
        return made;
    }();
    return *application;
}

} // namespace zoetra::bench
