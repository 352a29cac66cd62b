#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/TopLevelWindows.h"

namespace pb::testkit {

// Other programs' windows as a list of titles. Every search and every close request is recorded
// by title; a window asked to close goes at once unless the test made it one that stays.
class FakeTopLevelWindows final : public platform::TopLevelWindows
{
public:
    enum class OnCloseRequest
    {
        Closes,
        Stays, // a program that asks its user first, or ignores the request
    };

    // Puts up a window; owner 0: a window that names no owner.
    void open(const std::string& title, platform::ProcessId owner,
              OnCloseRequest onClose = OnCloseRequest::Closes)
    {
        m_windows[title] = {++m_lastHandle, owner, onClose};
    }
    bool isOpen(const std::string& title) const { return m_windows.count(title) != 0; }

    std::optional<platform::TitledWindow> find(const std::string& title) override
    {
        searches.push_back(title);
        const auto found = m_windows.find(title);
        if (found == m_windows.end()) {
            return std::nullopt;
        }
        platform::TitledWindow window{.handle = found->second.handle};
        if (found->second.owner != 0) {
            window.owner = found->second.owner;
        }
        return window;
    }

    bool requestClose(platform::WindowHandle handle) override
    {
        for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
            if (it->second.handle == handle) {
                closeRequests.push_back(it->first);
                if (it->second.onClose == OnCloseRequest::Closes) {
                    m_windows.erase(it);
                }
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> searches;
    std::vector<std::string> closeRequests;

private:
    struct Window
    {
        platform::WindowHandle handle = 0;
        platform::ProcessId owner = 0;
        OnCloseRequest onClose = OnCloseRequest::Closes;
    };
    std::map<std::string, Window> m_windows;
    platform::WindowHandle m_lastHandle = 0;
};

} // namespace pb::testkit
