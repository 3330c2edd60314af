#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zoetra::test {

/// While it lives, the calling thread meets folder permissions as a user who
/// is not root does: root's capabilities to read and write any folder are set
/// aside. (A child process started meanwhile from this thread inherits that.)
class FolderPermissionsHold {
public:
    FolderPermissionsHold()
    {
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        for (const unsigned capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        ::syscall(SYS_capset, &header_, lowered);
    }
    ~FolderPermissionsHold() { ::syscall(SYS_capset, &header_, saved_); }
    FolderPermissionsHold(const FolderPermissionsHold&) = delete;
    FolderPermissionsHold& operator=(const FolderPermissionsHold&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

} // namespace zoetra::test
