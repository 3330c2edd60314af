#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

// A private X server for tests that look at what reaches the screen: Xvfb on a
// display number it picks itself (so parallel tests never collide), with GLX
// for Qt WebEngine and openbox managing its windows as on a plain desktop
// without a compositor, both stopped when the object goes. Its screen's
// memory is a file (`framebuffer`): what a person would see, also while a
// compositor runs, when asking the server for the root window's pixels shows
// the windows' own pixels instead of what the compositor made of them.
//
//   test::XvfbDisplay display;              // before the application object
//   setenv("DISPLAY", display.name().c_str(), 1);
namespace zoetra::test {

class XvfbDisplay {
public:
    explicit XvfbDisplay(const char* screenSize = "1920x1080x24")
    {
        char folder[] = "/tmp/zoetra-xvfb-XXXXXX";
        if (!mkdtemp(folder))
            throw std::runtime_error("Xvfb: no folder for its screen");
        folder_ = folder;
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("Xvfb: no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            detachFromTests();
            close(pipeEnds[0]);
            const std::string writeEnd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", writeEnd.c_str(), "-screen", "0", screenSize, "-fbdir",
                   folder_.c_str(), "-nolisten", "tcp", "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        name_ = ":" + readDisplayNumber(pipeEnds[0]);
        close(pipeEnds[0]);
        startWindowManager();
    }
    ~XvfbDisplay()
    {
        for (const pid_t pid : {windowManager_, pid_}) {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
        unlink(framebuffer().c_str());
        rmdir(folder_.c_str());
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    /// The value for DISPLAY, such as ":7".
    const std::string& name() const { return name_; }
    /// The screen's memory, an XWD image the server keeps up to date.
    std::string framebuffer() const { return folder_ + "/Xvfb_screen0"; }

private:
    /// In a child: ends with the tests' process, however that ends, and keeps
    /// none of its output open, so that nothing waiting for that output (CTest)
    /// waits for the server.
    static void detachFromTests()
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
    }

    /// openbox on the display, waited for until it runs its start-up command.
    void startWindowManager()
    {
        char ready[] = "/tmp/zoetra-openbox-XXXXXX";
        const int marker = mkstemp(ready);
        if (marker < 0)
            throw std::runtime_error("openbox: no marker file");
        close(marker);
        unlink(ready);
        windowManager_ = fork();
        if (windowManager_ == 0) {
            detachFromTests();
            setenv("DISPLAY", name_.c_str(), 1);
            const std::string startup = std::string("touch ") + ready;
            execlp("openbox", "openbox", "--sm-disable", "--startup", startup.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int tries = 0; tries < 300 && access(ready, F_OK) != 0; ++tries)
            usleep(100'000);
        if (access(ready, F_OK) != 0)
            throw std::runtime_error("openbox did not start (is the openbox package installed?)");
        unlink(ready);
    }

    static std::string readDisplayNumber(int fd)
    {
        std::string number;
        pollfd readable{fd, POLLIN, 0};
        while (poll(&readable, 1, 30000) > 0) {
            char c;
            if (read(fd, &c, 1) != 1)
                break;
            if (c == '\n')
                return number;
            number += c;
        }
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    }

    pid_t pid_ = -1;
    pid_t windowManager_ = -1;
    std::string name_;
    std::string folder_;
};

} // namespace zoetra::test
