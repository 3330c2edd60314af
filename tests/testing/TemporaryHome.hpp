#pragma once

#include "testing/TemporaryFolder.hpp"

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>

namespace zoetra::test {

/// A temporary home and configuration folder for the process while it lives.
class TemporaryHome {
public:
    TemporaryHome() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QByteArray::fromStdString(folder.path().string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder.path() / ".config").string()));
    }
    ~TemporaryHome()
    {
        qputenv("HOME", home_);
        if (config_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config_);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    /// Where the application puts the sample project on a first launch.
    std::filesystem::path sample() const { return folder.path() / "Documents/Reelcraft/Sample"; }

    TemporaryFolder folder;

private:
    QByteArray home_;
    QByteArray config_;
};

} // namespace zoetra::test
