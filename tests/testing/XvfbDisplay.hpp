#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

// A private X server for tests that look at what reaches the screen: Xvfb on a
// display number it picks itself (so parallel tests never collide), with GLX
// for Qt WebEngine, stopped when the object goes.
//
//   test::XvfbDisplay display;              // before the application object
//   setenv("DISPLAY", display.name().c_str(), 1);
namespace zoetra::test {

class XvfbDisplay {
public:
    explicit XvfbDisplay(const char* screenSize = "1600x1000x24")
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("Xvfb: no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeEnds[0]);
            const std::string writeEnd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", writeEnd.c_str(), "-screen", "0", screenSize, "-nolisten", "tcp",
                   "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        name_ = ":" + readDisplayNumber(pipeEnds[0]);
        close(pipeEnds[0]);
    }
    ~XvfbDisplay()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    /// The value for DISPLAY, such as ":7".
    const std::string& name() const { return name_; }

private:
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
    std::string name_;
};

} // namespace zoetra::test
