#pragma once

#include <string>

namespace zoetra {

/// What a child printed and how it ended.
struct ProcessOutput {
    /// The exit status; when a signal ended the child, that signal's number
    /// (15 when the SIGTERM of a time limit ended it).
    int status = 0;
    /// Everything written to standard output, as UTF-8 (ill-formed bytes
    /// repaired), or as written for `ProcessRunner::runForBytes`.
    std::string standardOutput;
    /// What was written to standard error, as UTF-8 (ill-formed bytes
    /// repaired): the whole of it, or its end when it was longer than kept.
    std::string standardError;
    /// The child was still running when its time limit ran out (and was stopped).
    bool timedOut = false;

    friend bool operator==(const ProcessOutput&, const ProcessOutput&) = default;
};

} // namespace zoetra
