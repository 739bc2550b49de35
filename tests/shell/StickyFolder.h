#pragma once

// A file in a folder with the sticky bit (as /tmp) that another user owns:
// the folder takes new files, but that file can't be renamed or removed.

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korvalt::test {

// The user and group that own nothing.
inline constexpr uid_t Nobody = 65534;

// Writes bytes at path, gives the file and its folder to nobody and makes the
// folder one anybody may write but only owners rename in. Needs root.
inline bool placeOthersFileInStickyFolder(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::chown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0 &&
           ::chown(folder.constData(), Nobody, Nobody) == 0 && ::chmod(folder.constData(), 01777) == 0;
}

// While it lives, root too may rename or remove in a sticky folder only what
// it owns, as every other user (root passes that by its capability to act as
// any file's owner).
class NoOwnerOverride
{
public:
    NoOwnerOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct held[2] = {m_saved[0], m_saved[1]};
        held[0].effective &= ~(1u << CAP_FOWNER);
        m_dropped = ::syscall(SYS_capset, &m_header, held) == 0;
    }
    ~NoOwnerOverride()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    NoOwnerOverride(const NoOwnerOverride &) = delete;
    NoOwnerOverride &operator=(const NoOwnerOverride &) = delete;
    bool holds() const { return m_dropped; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

} // namespace korvalt::test
