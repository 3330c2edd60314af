#pragma once

#include "app/views/kit/WindowCompositing.hpp"

#include "testing/WaitUntil.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

// A compositing manager (xcompmgr, as a desktop that composes runs one) on
// the tests' X display while the object lives: from the moment it is made
// until it goes, windows are blended by it, and a pixel a window leaves
// unpainted shows what lies beneath instead of black.
//
//   { test::Compositor composing; ...open a popover and read the screen... }
namespace zoetra::test {

class Compositor {
public:
    Compositor()
    {
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(nowhere, STDOUT_FILENO);
            dup2(nowhere, STDERR_FILENO);
            execlp("xcompmgr", "xcompmgr", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (!waitUntil([] { return windowCompositing::composes(); }, std::chrono::seconds(20)))
            throw std::runtime_error("xcompmgr did not start (is the xcompmgr package installed?)");
    }
    ~Compositor()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        waitUntil([] { return !windowCompositing::composes(); }, std::chrono::seconds(20));
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

private:
    pid_t pid_ = -1;
};

} // namespace zoetra::test
