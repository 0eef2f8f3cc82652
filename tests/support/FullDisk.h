#pragma once

// A disk with no room, played with a file-size limit for the process (RLIMIT_FSIZE, SIGXFSZ
// ignored) while the object lives: a write that would take a file past `bytes` fails or lands
// only in part, as on a disk that fills up on the way, while reads and new empty files still
// work.

#include <csignal>
#include <sys/resource.h>

namespace kwtest {

class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes = 0)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_before;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

}  // namespace kwtest
