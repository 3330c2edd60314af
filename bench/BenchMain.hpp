#pragma once

// The benchmarks' own main (BenchMain.cpp) runs every benchmark, then what
// was left for the end, while every other object still lives.

#include <functional>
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

} // namespace zoetra::bench
