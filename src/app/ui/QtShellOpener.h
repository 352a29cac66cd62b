#pragma once

#include "core/Processes.h"

namespace pb {

// Opens addresses, documents and folders with the desktop's default handler.
class QtShellOpener final : public ShellOpener
{
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace pb
