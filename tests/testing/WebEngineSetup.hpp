#pragma once

#include "app/platform/WebEnginePage.hpp"

namespace zoetra::test {

/// Qt WebEngine learns the `zoetra` scheme before the test program's
/// application object exists, once for all the tests of the program.
inline const bool webEnginePrepared = (prepareWebEngine(), true);

} // namespace zoetra::test
