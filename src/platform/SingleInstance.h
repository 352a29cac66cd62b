#pragma once

#include <memory>
#include <string>

namespace pb::platform {

// What happened when the program asked for its system-wide instance lock.
enum class InstanceLockResult
{
    Acquired,    // this process holds the lock now
    AlreadyHeld, // another process holds a lock of that name
    Failed,      // the system could not be asked; the caller decides what that means
};

// The two guards that keep a second copy of the program from running:
// - whether another copy of this very executable is running (any command line), and
// - a named lock shared with every program that uses the same name, held from the start of the
//   program until it is released (or the process ends, whatever way it ends). It keeps two copies
//   from sharing the program's temporary folder, where each start unpacks its own digest list and
//   each shut-down deletes it.
class SingleInstance
{
public:
    virtual ~SingleInstance() = default;

    // Whether another process of the current user runs the same executable file as this one.
    virtual bool otherCopyRunning() = 0;

    // Takes the named lock for the program's private temporary folder. On Linux an exclusive flock
    // on a file of that name inside that folder, so that one copy runs per temporary folder
    // whatever else differs between the starts; a folder that is not a private one of this user
    // fails. On Windows a named mutex created initially owned (an existing one is released and
    // closed again at once): one per session, which covers the temporary folder, one per user
    // there, so the folder is not part of it.
    virtual InstanceLockResult acquire(const std::string& name, const std::string& tempFolder) = 0;

    // Releases and closes the lock, so that a restarted copy can take it at once. Does nothing
    // when no lock is held.
    virtual void release() = 0;

    virtual bool holdsLock() const = 0;
};

std::unique_ptr<SingleInstance> createSingleInstance();

} // namespace pb::platform
