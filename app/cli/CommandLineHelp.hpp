#pragma once

#include <QStringList>

#include <string>

// What `reelcraft --help` prints: how to call the command-line modes.
namespace zoetra::CommandLineHelp {

/// True when "--help" or "-h" is among the arguments after the program's path.
bool requested(const QStringList& arguments);

/// The usage of the window and the three command-line modes, ending in a line break.
std::string usage();

} // namespace zoetra::CommandLineHelp
