#pragma once

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

namespace korvalt::test {

// A full disk without root: while it lives, no file of this process grows past
// `bytes`, and a write beyond fails as on a full disk (the signal such a write
// raises is ignored, so the write returns its error). Keep it to the write under
// test: output the test itself writes to a file is held to the limit as well.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        rlimit limited = m_saved;
        limited.rlim_cur = std::min(bytes, m_saved.rlim_max);
        m_holds = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_holds)
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool holds() const { return m_holds; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_holds = false;
};

} // namespace korvalt::test
