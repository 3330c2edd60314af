#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoetra::test {

/// A named pipe put where a project file belongs, for tests of code that must
/// never open one. Nothing writes to it, so a reader that opens it would wait
/// for ever; a guard thread notices any reader (a writer's non-blocking open
/// succeeds only once a reader has the pipe open), notes it and closes its
/// end at once, so that the waiting reader sees the end of the file: a test
/// of code that waits on the pipe fails instead of hanging.
class GuardedFifo {
public:
    explicit GuardedFifo(std::filesystem::path path) : path_(std::move(path))
    {
        if (::mkfifo(path_.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo " + path_.string());
        guard_ = std::thread([this] { watch(); });
    }
    ~GuardedFifo()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        guard_.join();
    }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// Whether anything opened the pipe for reading (and waited on it).
    bool wasOpened() const { return opened_; }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stopping_; })) {
            const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer < 0)
                continue;
            struct stat info {};
            if (::fstat(writer, &info) == 0 && S_ISFIFO(info.st_mode))
                opened_ = true; // the path may hold another file by now
            ::close(writer);
        }
    }

    std::filesystem::path path_;
    std::atomic<bool> opened_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread guard_;
};

} // namespace zoetra::test
