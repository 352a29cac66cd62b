#pragma once

#include <vector>

#include "core/Processes.h"

namespace pb::testkit {

// Records every address the program asked the desktop to open.
class FakeShellOpener final : public ShellOpener
{
public:
    bool openUrl(const QUrl& url) override
    {
        m_opened.push_back(url);
        return true;
    }
    const std::vector<QUrl>& opened() const { return m_opened; }

private:
    std::vector<QUrl> m_opened;
};

} // namespace pb::testkit
