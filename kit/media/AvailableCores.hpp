#pragma once

namespace zoetra {

/// The cores this process may run on: those of its CPU affinity (so a
/// process started under `taskset -c 4-7` counts 4 on any machine), at least 1.
/// `std::thread::hardware_concurrency` counts the machine's cores instead.
int availableCores();

} // namespace zoetra
