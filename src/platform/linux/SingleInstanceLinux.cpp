// The single-instance guards on Linux.
//
// The named lock is an exclusive flock on "<name>.lock" inside the program's private temporary
// folder: the lock and the folder it guards go together, so two starts that would share the folder
// (whatever their runtime folders or sessions) never both run, and starts with folders of their
// own never stop each other. The lock belongs to the open descriptor, so the kernel drops it when
// the process ends however it ends: a crash never leaves a stale lock. The descriptor is
// close-on-exec, so the game and the tools that the program starts never inherit (and never keep
// alive) the lock.
#include "platform/SingleInstance.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pb::platform {
namespace {

std::string safeFileName(const std::string& name)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || (c == '.' && !out.empty());
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// Somebody else could swap or hold a lock file in a folder they can write: only an existing real
// folder (not a link) owned by this user with no rights for anybody else takes one.
bool isPrivateFolder(const std::string& path)
{
    struct stat info
    {
    };
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

class LinuxSingleInstance final : public SingleInstance
{
public:
    ~LinuxSingleInstance() override { release(); }

    bool otherCopyRunning() override
    {
        struct stat self
        {
        };
        if (::stat("/proc/self/exe", &self) != 0) {
            return false;
        }
        DIR* proc = ::opendir("/proc");
        if (proc == nullptr) {
            return false;
        }
        const std::string ownPid = std::to_string(::getpid());
        bool found = false;
        while (const dirent* entry = ::readdir(proc)) {
            const std::string name = entry->d_name;
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name == ownPid) {
                continue;
            }
            // Only processes of this user can be looked at; a gone or zombie process has no exe.
            struct stat other
            {
            };
            const std::string exe = "/proc/" + name + "/exe";
            if (::stat(exe.c_str(), &other) == 0 && other.st_dev == self.st_dev &&
                other.st_ino == self.st_ino) {
                found = true;
                break;
            }
        }
        ::closedir(proc);
        return found;
    }

    InstanceLockResult acquire(const std::string& name, const std::string& tempFolder) override
    {
        if (m_fd >= 0) {
            return InstanceLockResult::Acquired;
        }
        if (name.empty() || !isPrivateFolder(tempFolder)) {
            return InstanceLockResult::Failed;
        }
        const std::string path = tempFolder + "/" + safeFileName(name) + ".lock";
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            return InstanceLockResult::Failed;
        }
        int result = 0;
        do {
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return held ? InstanceLockResult::AlreadyHeld : InstanceLockResult::Failed;
        }
        m_fd = fd;
        return InstanceLockResult::Acquired;
    }

    void release() override
    {
        if (m_fd < 0) {
            return;
        }
        ::flock(m_fd, LOCK_UN); // closing drops it too; unlocking first says what we mean
        ::close(m_fd);
        m_fd = -1;
    }

    bool holdsLock() const override { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace

std::unique_ptr<SingleInstance> createSingleInstance()
{
    return std::make_unique<LinuxSingleInstance>();
}

} // namespace pb::platform
