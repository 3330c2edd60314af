#pragma once

#include <cstdint>
#include <memory>
#include <optional>

struct sock_fprog;

namespace zoetra {

class WriteTrace;

/// Following the writes of a child's whole process tree, without privileges:
/// a seccomp filter in the child hands each system call that writes a file to
/// this process (a "user notification") before the call goes on.
///
/// The child installs `filter()` between its fork and its exec (`SpawnPlan`),
/// which also sets "no new privileges" on it: a set-user-id program it runs
/// gains no rights. Every process it starts inherits the filter, also one that
/// leaves its process group or session, so the trace follows the tree however
/// it spreads. `follow` answers the notifications on a thread of its own: it
/// reads the path the call names from the caller's memory, notes it in the
/// trace, and lets the call go on unchanged. A call that opens a file for
/// writing, creates, truncates, renames, links or removes one waits for that
/// answer: two switches between processes and a few system calls, about one
/// round trip between two processes (some 30 microseconds on a busy virtual
/// machine, where an untraced call takes 15 to 25). Reads are never stopped.
///
/// Most calls need not wait: the tree's dynamically linked programs carry the
/// write reporter (preloaded, see `WriteReportPipe`), which writes the call's
/// files into the trace's pipe and then makes the call with `reportCookie()`,
/// which the filter lets through for the calls the reporter makes. That costs
/// the caller a write to a pipe and a look at its descriptor, a few
/// microseconds; `follow` drains the pipe on a second thread. A program that
/// finds no pipe (its parent closed its descriptors before starting it, as the
/// agents do for their tools' shells) asks for it with a call that `follow`
/// answers by placing the tree's pipe in it: the kernel hands a tree's calls
/// to its own listener alone, so a program gets its own tree's pipe and no
/// other's. `bench/WriteTracingBench` measures both ways beside the same calls
/// untraced.
/// That road is the programs' own: the cookie is in their environment, so a
/// program that means to can make a writing call the trace never sees. The
/// trace tells which files a turn's programs wrote when they do not hide it;
/// it is no sandbox.
///
/// Not seen either: io_uring (the filter refuses to set it up, with ENOSYS, so
/// that programs fall back to ordinary calls), 32-bit programs, and writes made
/// by other processes on the tree's behalf. A process of the tree that
/// outlives this program finds the writing calls it cannot report failing
/// with ENOSYS; an agent's turn leaves none (`ProcessSpec::treeEndsWithUs`).
namespace writeTracing {

/// The filter a traced child installs, built once; null where the system
/// cannot hand system calls over.
const sock_fprog* filter();

/// The cookie that lets a call through `filter()` unstopped, carried in the
/// last argument (which no writing call uses) by the write reporter once it
/// has reported the call itself (see `WriteReportPipe`); none where the
/// filter cannot tell it.
std::optional<std::uint64_t> reportCookie();

/// Answers the notifications of the filter's `listener` (taken over, and
/// closed at the end) until every process under the filter has ended, noting
/// in `trace` each file they go to write.
void follow(int listener, std::shared_ptr<WriteTrace> trace);

} // namespace writeTracing
} // namespace zoetra
