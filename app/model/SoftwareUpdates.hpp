#pragma once

#include <QCoro/QCoroTask>

#include <string>

namespace zoetra {

/// What a check for a newer Reelcraft found.
struct UpdateCheck {
    enum class Outcome {
        upToDate,         ///< the installed package is the newest the sources offer
        available,        ///< the sources offer a newer package
        notPackaged,      ///< this copy was not installed from a package
        noPackageService, ///< the system has no package service to ask
        failed,           ///< the package service could not answer
    };
    Outcome outcome = Outcome::failed;
    std::string installedVersion{}; ///< upToDate and available: the installed package's version
    std::string availableVersion{}; ///< available: the newer package's version
    std::string details{};          ///< failed: the package service's own words

    friend bool operator==(const UpdateCheck&, const UpdateCheck&) = default;
};

/// Where newer versions of the application come from: on this system, the
/// system's package service. Used on the main thread.
class SoftwareUpdates {
public:
    virtual ~SoftwareUpdates() = default;

    /// Refreshes what the package sources offer and looks for a newer
    /// package; a failure is an outcome, never an exception.
    virtual QCoro::Task<UpdateCheck> check() = 0;
};

} // namespace zoetra
