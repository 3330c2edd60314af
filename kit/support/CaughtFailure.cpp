#include "kit/support/CaughtFailure.hpp"

#include "kit/support/TaskSlot.hpp"

#include <exception>

namespace zoetra {

std::string caughtFailure()
{
    try {
        throw;
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    }
}

void dropCaughtFailure() { caughtFailure(); }

} // namespace zoetra
