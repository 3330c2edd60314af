#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zoetra {

/// The application's side of a keeper (bin/process-keeper of the resource
/// bundle): a small process started in front of a child's program, which
/// ends every process of the program's tree, in whatever process group or
/// session it has put itself, once this side lets go of it (destruction) or
/// this application ends however it ends, a kill or a crash included (the
/// kernel then closes this side's socket). Until then, what the program left
/// running lives on, and the keeper with it.
///
///     ProcessKeeper keeper;
///     arguments = keeper.commandLine(program, arguments, 3); // its socket as fd 3 of the keeper
///     … start the keeper with keeper.takeKeeperEnd() as its fd 3 …
///     if (const int error = keeper.awaitStart(bound)) … the program did not start …
///     keeper.signal(SIGTERM);                                 // to the program's group
///     keeper.stop(grace);                                     // SIGINT, then the whole tree ends
///     if (auto status = keeper.toldExit()) …                  // the program's wait status
///     keeper.release();                                       // no more signals: the program may be reaped
class ProcessKeeper {
public:
    /// Throws `std::system_error` when the system has no socket to spare.
    ProcessKeeper();
    /// Lets go: the keeper ends the tree.
    ~ProcessKeeper();
    ProcessKeeper(const ProcessKeeper&) = delete;
    ProcessKeeper& operator=(const ProcessKeeper&) = delete;

    /// The keeper's command line: the keeper, the number its end of the socket
    /// has in it, then the program (absolute) and its arguments.
    static std::vector<std::string> commandLine(const std::filesystem::path& program,
                                                const std::vector<std::string>& arguments, int keeperEndNumber);

    /// The keeper's end of the socket, for the spawn to hand over; the caller closes it.
    int takeKeeperEnd();
    /// Waits at most `bound` until the keeper has started the program: 0, or
    /// the errno value that kept it from running (EPIPE: the keeper ended
    /// without telling; ETIMEDOUT: it told nothing within the bound). Sees the
    /// keeper's end only once every other copy of its end has been closed.
    int awaitStart(std::chrono::milliseconds bound);
    /// This side's end, readable when the keeper tells something or ends.
    int descriptor() const { return socket_; }
    /// The program's wait status once the keeper has told it; none yet, or
    /// when the keeper ended without telling it.
    std::optional<int> toldExit();
    /// Has the keeper send `signal` to the program's process group. Does
    /// nothing once the keeper has ended.
    void signal(int signal);
    /// Has the keeper interrupt the program's group (SIGINT), then end every
    /// process of the tree, in whatever group or session, once the program
    /// has ended or `grace` has passed.
    void stop(std::chrono::milliseconds grace);
    /// Tells the keeper that the program will be signalled no more: until
    /// then the ended program stays unreaped, so that its process and group
    /// ids are not given to another process. The keeper then ends once what
    /// the program left running has ended.
    void release();

private:
    void send(std::int32_t what, std::int32_t value);

    int socket_ = -1;
    int keeperEnd_ = -1;
};

} // namespace zoetra
