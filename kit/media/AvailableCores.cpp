/*
 * Counts the calling thread's affinity mask or, when that call fails, takes the library's count,
 * whose 0 for unknown becomes 1.
 */
#include "kit/media/AvailableCores.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace zoetra {

int availableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(CPU_COUNT(&cores), 1);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

} // namespace zoetra
