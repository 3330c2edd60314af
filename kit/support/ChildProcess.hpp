#pragma once

// The one way this program runs another program. Two entry points:
//
//  * Short commands that run to their end (git, esbuild, probes): use
//    `ProcessRunner::run` (ProcessRunner.hpp), a coroutine that returns the exit
//    status and both outputs decoded as UTF-8. (Read its note on g++ 12 and
//    braced temporaries in co_await expressions.)
//
//  * Long-running children whose output is wanted as it arrives (agent turns):
//    use `ChildProcess` directly, on a thread with a Qt event loop (the main thread):
//
//        auto* child = new ChildProcess({
//            .executable = program,                // absolute path, no PATH search
//            .arguments = {"-p", "--verbose"},
//            .workingDirectory = projectFolder,    // absent: the application's folder
//            .environment = capturedEnvironment,   // absent: inherited; empty map: none at all (PWD aside)
//            .standardInput = prompt,              // absent: /dev/null; given: written, then closed
//            .inheritedDescriptors = {commands},   // the child's fds 3, 4, …; closed here by start()
//        });
//        QObject::connect(child, &ChildProcess::standardOutputReceived, [](const QByteArray& chunk) { ... });
//        QObject::connect(child, &ChildProcess::standardErrorReceived, [](const QByteArray& chunk) { ... });
//        QObject::connect(child, &ChildProcess::finished, [child](ProcessExit exit) { child->deleteLater(); });
//        child->start();          // throws ProcessLaunchError; nothing is emitted then
//        ...
//        child->interrupt();      // SIGINT to the child's process group (and with a keeper, then its whole tree)
//        child->terminate();      // SIGTERM to the group, SIGKILL to the group after the grace
//        ProcessExit exit = co_await child->waitForFinished();
//
//    Chunks arrive on the object's thread, in order, as the child writes them (a
//    chunk is not a line: split lines yourself). `finished` comes exactly once,
//    after every chunk, when the child has exited and both pipes are drained.
//    Connecting after `start()` loses nothing: signals are only emitted from the
//    event loop, never from inside `start()`.
//
// Every child leads a process group of its own, so interrupt and terminate reach
// the programs it started too. A child is killed (SIGKILL) when this process
// ends, however it ends, so none outlives us; as the kernel ties that to the
// thread that started the child, start children on the main thread (or on one
// that lives as long as they should). Signals go to the group only while the child is
// not yet reaped, so a recycled process id is never signalled. The standard
// input is written without blocking the caller; a child that stops reading, or
// exits, just ends the writing (SIGPIPE is ignored process-wide on first use).
// After the child exits, descendants that still hold its pipes open are waited
// for at most `drainLimit`. Destroying a running ChildProcess kills its group
// (and, with `treeEndsWithUs`, every process it started).

#include "kit/support/ProcessLaunchError.hpp"

#include <QByteArray>
#include <QObject>
#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace zoetra {

class ProcessKeeper;
class WriteTrace;

/// What to run.
struct ProcessSpec {
    /// The program, used as is (no search along PATH). A relative path is taken
    /// against the application's working folder.
    std::filesystem::path executable{};
    /// Handed to the program one element per argument, with no shell in between.
    std::vector<std::string> arguments{};
    /// The child's working folder, which its PWD then names (and it gets no
    /// OLDPWD); absent: the application's.
    std::optional<std::filesystem::path> workingDirectory{};
    /// The child's whole environment, but for PWD and OLDPWD when it has a
    /// working folder; absent: the application's.
    std::optional<std::map<std::string, std::string>> environment{};
    /// Bytes for the child's standard input, which is closed after them (also
    /// when empty); absent: standard input is the null device.
    std::optional<std::string> standardInput{};
    /// Starts the child in a session of its own, without a controlling
    /// terminal, so that an interactive shell cannot take over (or stop on) the
    /// terminal the application was started from. It still leads its own group.
    bool newSession = false;
    /// Descriptors of this process that the child gets as its fds 3, 4, … in
    /// this order (the ends of pipes it talks over besides its standard
    /// streams). They belong to the ChildProcess from then on: `start()` closes
    /// them here, whether or not the child started; destruction does when
    /// `start()` never ran. The child inherits no other descriptor of this process.
    std::vector<int> inheritedDescriptors{};
    /// The most virtual memory, in bytes, the child (and each process it starts)
    /// may map; past it its allocations fail, and most programs end at once.
    /// Absent: no limit but the application's own.
    std::optional<std::uint64_t> addressSpaceLimit{};
    /// Follows which files the child and every process it starts write inside
    /// its working folder (`writes()`), through a seccomp filter it runs under
    /// (`writeTracing`), also after it has finished (a process it left behind),
    /// until whoever follows the trace ends it.
    bool traceWrites = false;
    /// Every process the child starts, in whatever process group or session it
    /// puts itself, ends when the ChildProcess is destroyed before `finished`
    /// and when this process ends, however it ends: a keeper process stands
    /// between (`ProcessKeeper`), and `processId()` is the keeper's. What the
    /// child leaves running after it has finished lives on until then (or
    /// until it ends by itself). The child leads a group of its own still,
    /// which `interrupt` and `terminate` reach.
    bool treeEndsWithUs = false;
    /// The keeper started in front of the program with `treeEndsWithUs`;
    /// absent: the resource bundle's (tests stand one in).
    std::optional<std::filesystem::path> keeper{};
    /// The only programs (files, or folders of them) that the child and every
    /// process it starts may execute, held by the kernel where it can
    /// (`ExecutionRule`), and each exec named by its path (`ExecutionGuard`,
    /// not for a child whose writes are traced); the child itself must be one
    /// of them. Empty: any.
    std::vector<std::filesystem::path> onlyExecutables{};
};

/// How a child ended.
struct ProcessExit {
    /// The exit status, or the number of the signal that ended the child.
    int status = 0;
    /// True when a signal ended the child.
    bool signalled = false;

    friend bool operator==(const ProcessExit&, const ProcessExit&) = default;
};

class ChildProcess : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTerminationGrace{2000};
    static constexpr std::chrono::milliseconds defaultDrainLimit{2000};
    /// How long `start()` waits, on the caller's thread, for a keeper to tell
    /// that the program runs (it does within milliseconds).
    static constexpr std::chrono::milliseconds keeperStartLimit{5000};

    explicit ChildProcess(ProcessSpec spec, QObject* parent = nullptr);
    ~ChildProcess() override;

    /// How long output is still read after the child exited while a descendant
    /// keeps its pipes open. Set before `start()`.
    void setDrainLimit(std::chrono::milliseconds limit) { drainLimit_ = limit; }

    /// Launches the child. Throws `ProcessLaunchError` when it cannot be started;
    /// the object can then only be destroyed. Call once.
    void start();

    /// The child has been started and `finished` has not been emitted yet.
    bool isRunning() const;
    /// The child's process id while it runs (also its process group id; the
    /// keeper's with `treeEndsWithUs`), else 0.
    int processId() const;
    /// Set once `finished` has been emitted.
    const std::optional<ProcessExit>& exit() const { return exit_; }
    /// The files the child's process tree wrote inside its working folder,
    /// growing as they write until `finished`; null unless `traceWrites` asked
    /// for it and the system could follow them from the start.
    std::shared_ptr<WriteTrace> writes() const { return writes_; }

    /// Sends SIGINT to the child's process group. Does nothing when not running.
    /// With `treeEndsWithUs`, every process the child started, in whatever
    /// group or session, is ended too once the child has ended, or together
    /// with the child `defaultTerminationGrace` later.
    void interrupt();
    /// Sends SIGTERM to the child's process group and SIGKILL to the group when
    /// the child has not finished `grace` later. Does nothing when not running;
    /// a second call while the first grace runs sends SIGTERM again but keeps
    /// the first deadline.
    void terminate(std::chrono::milliseconds grace = defaultTerminationGrace);

    /// Resolves with the exit once `finished` has been emitted (at once when it
    /// already has). The object must outlive the wait.
    QCoro::Task<ProcessExit> waitForFinished();

signals:
    void standardOutputReceived(const QByteArray& chunk);
    void standardErrorReceived(const QByteArray& chunk);
    void finished(zoetra::ProcessExit exit);

private:
    struct Pipe;

    void onExited();
    /// How the child ended, once it has.
    std::optional<ProcessExit> endSeen();
    /// Waits for the keeper to start the program; throws `ProcessLaunchError` when it could not.
    void awaitKeeper();
    void onPipeReadable(Pipe& pipe);
    void onDrainLimit();
    QByteArray readAvailable(Pipe& pipe);
    /// Emits the chunk; false when a receiver destroyed this object.
    bool deliver(const Pipe& pipe, const QByteArray& chunk);
    void writeInput();
    void closeInput();
    void finishIfDrained();
    void finish();
    void signalGroup(int signal);
    void closeInheritedDescriptors();

    ProcessSpec spec_;
    std::chrono::milliseconds drainLimit_ = defaultDrainLimit;
    int pid_ = 0;
    int pidFd_ = -1;
    std::optional<ProcessExit> exitedWith_; // the child has exited, output may still come
    std::optional<ProcessExit> exit_;       // `finished` has been emitted
    std::unique_ptr<Pipe> output_;
    std::unique_ptr<Pipe> error_;
    int inputFd_ = -1;
    std::size_t inputWritten_ = 0;
    QSocketNotifier* exitNotifier_ = nullptr;
    std::unique_ptr<ProcessKeeper> keeper_;
    QSocketNotifier* keeperNotifier_ = nullptr;
    QSocketNotifier* inputNotifier_ = nullptr;
    QTimer* killTimer_ = nullptr;
    QTimer* drainTimer_ = nullptr;
    std::shared_ptr<WriteTrace> writes_;
};

} // namespace zoetra

Q_DECLARE_METATYPE(zoetra::ProcessExit)
