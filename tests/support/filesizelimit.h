#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

namespace testing {

// Makes every write beyond a few bytes fail, as a full disk would, even for root.
class FileSizeLimit final {
public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

} // namespace testing
#endif
