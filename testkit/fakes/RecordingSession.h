#pragma once

#include <functional>
#include <vector>

#include <QStringList>

#include "rally/SessionCloser.h"
#include "rally/TimesCheck.h"

namespace pb::testkit {

// The official archive as the close builds it: the inputs recorded, the Physics folder found or
// not as the test says.
class RecordingArchiveSaver final : public OfficialArchiveSaver
{
public:
    Result<OfficialArchiveBuilt> SaveOfficialArchive(const OfficialArchiveInput& input, bool silent) override
    {
        saved.push_back({input.rallyId, input.allTimesUrl, static_cast<int>(input.rows.size()), silent});
        if (onSave) {
            onSave();
        }
        OfficialArchiveBuilt built;
        built.physicsFolderFound = physicsFound;
        return built;
    }

    struct Saved
    {
        QString rallyId;
        QString allTimesUrl;
        int rows = 0;
        bool silent = false;
    };
    std::vector<Saved> saved;
    bool physicsFound = false;
    std::function<void()> onSave;
};

// The re-send window driven by a script: each showing presses its buttons in order ("send",
// "close"), stopping when the window would close, then closes it with its close box.
class ScriptedResendWindow final : public ResendWindow
{
public:
    void showResend(TimeResend& resend) override
    {
        captions << resend.buttonCaption();
        const QStringList presses = showings.empty() ? QStringList() : showings.front();
        if (!showings.empty()) {
            showings.erase(showings.begin());
        }
        for (const QString& press : presses) {
            const bool closes =
                press == QLatin1String("send") ? resend.cmdSendTime_Click() : resend.cmdCloseRally_Click();
            if (closes) {
                break;
            }
        }
        resend.windowClosed();
    }

    std::vector<QStringList> showings;
    QStringList captions;
};

} // namespace pb::testkit
