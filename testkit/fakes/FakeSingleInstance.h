#pragma once

#include <string>
#include <vector>

#include "platform/SingleInstance.h"

namespace pb::testkit {

// The single-instance guards as a test sets them: whether another copy runs and which lock names
// are held elsewhere. Records the names and folders asked for and the releases.
class FakeSingleInstance final : public platform::SingleInstance
{
public:
    bool otherCopyRunning() override { return m_otherCopy; }

    platform::InstanceLockResult acquire(const std::string& name, const std::string& tempFolder) override
    {
        m_asked.push_back(name);
        m_folders.push_back(tempFolder);
        if (m_failure) {
            return platform::InstanceLockResult::Failed;
        }
        if (name == m_heldElsewhere) {
            return platform::InstanceLockResult::AlreadyHeld;
        }
        m_held = true;
        return platform::InstanceLockResult::Acquired;
    }

    void release() override
    {
        if (m_held) {
            ++m_releases;
        }
        m_held = false;
    }

    bool holdsLock() const override { return m_held; }

    void setOtherCopyRunning(bool running) { m_otherCopy = running; }
    void setHeldElsewhere(const std::string& name) { m_heldElsewhere = name; }
    void setFailure(bool failure) { m_failure = failure; }
    const std::vector<std::string>& asked() const { return m_asked; }
    const std::vector<std::string>& askedFolders() const { return m_folders; }
    int releases() const { return m_releases; }

private:
    bool m_otherCopy = false;
    bool m_held = false;
    bool m_failure = false;
    int m_releases = 0;
    std::string m_heldElsewhere;
    std::vector<std::string> m_asked;
    std::vector<std::string> m_folders;
};

} // namespace pb::testkit
