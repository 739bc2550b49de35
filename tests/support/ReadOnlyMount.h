#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sched.h>
#include <sys/mount.h>

namespace korvalt::test {

// While it lives, a folder lies on a disk mounted read-only: the folder is
// mounted read-only over itself, so that what it holds stays readable. The
// mount is made in a mount namespace of the test's own thread, so that nothing
// outside the test sees it and nothing stays mounted should the test die.
// Needs root; holds() tells whether the mount was made.
class ReadOnlyMount
{
public:
    explicit ReadOnlyMount(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        if (!ownNamespace() ||
            ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        m_mounted = true;
        m_holds =
            ::mount(nullptr, m_folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyMount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;
    bool holds() const { return m_holds; }

private:
    // Mounts made in it are seen by this thread alone and go with the process;
    // kept from the system's own by private propagation.
    static bool ownNamespace()
    {
        static const bool made =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return made;
    }

    QByteArray m_folder;
    bool m_mounted = false;
    bool m_holds = false;
};

} // namespace korvalt::test
