#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "rally/RallyParts.h"

namespace pb {

class HttpTransfer;
class MessageTexts;
class Prompter;
class ReportOutbox;
class Scheduler;
class StageTable;
struct ChoicePanelControls;
struct InstalledRally;
struct RallyConfig;
struct RallyState;

// The re-send window (frmSendTimes) without widgets: it sends the result of the last stage again,
// on a transfer of its own, to the upload server first and to the live server after each failure,
// each in turn.
class TimeResend
{
public:
    TimeResend(const InstalledRally& rally, const RallyConfig& config, HttpTransfer& transfer,
               Prompter& prompter);

    QString rallyText() const;     // the rally's name with blanks
    int stage() const;             // the stage whose result is sent
    QString buttonCaption() const; // "Send Time SS 1"

    // Sends the result; true on the server's "ok". quiet shows no box.
    bool SendMissedTime(bool quiet);
    // "Send Time": returns whether the window closes (the result was taken).
    bool cmdSendTime_Click();
    // "Close Session": returns whether the driver confirmed leaving (the window closes).
    bool cmdCloseRally_Click();
    // The window closes, whatever way: a send still running is cancelled.
    void windowClosed();

    bool missedTimeSent() const { return m_sent; }
    bool usesMainServer() const { return m_useMainServer; }

private:
    const InstalledRally& m_rally;
    const RallyConfig& m_config;
    HttpTransfer& m_transfer;
    Prompter& m_prompter;
    bool m_useMainServer = false;
    bool m_sent = false;
};

// Shows the re-send window modally and returns once it has closed.
class ResendWindow
{
public:
    virtual ~ResendWindow() = default;
    virtual void showResend(TimeResend& resend) = 0;
};

// What the end check works with besides the rally state.
struct TimesCheckDeps
{
    const RallyConfig& config;
    ReportOutbox& outbox;
    Scheduler& scheduler;
    HttpTransfer& resendTransfer; // the re-send window's own
    Prompter& prompter;
    const ChoicePanelControls& choices;
    const StageTable& stages;
    LiveResultPages& live;
    ResendWindow& window;
};

// After stage 1 and at the end of an official rally: a first stage that never got under way is
// reported void and the rally closes so that it can be started again; otherwise the server is
// asked whether it holds the times, and after stage 1 a missing result is sent again through the
// re-send window, or the rally is given up. Public sessions are never asked.
class SessionTimesCheck final : public SessionEndCheck
{
public:
    SessionTimesCheck(RallyState& state, TimesCheckDeps deps);

    void ConfirmSessionTimes(std::function<void(std::optional<bool>)> done) override;

private:
    bool firstStageVoid() const;
    void askServer(std::function<void(std::optional<bool>)> done);
    void offerResend(std::function<void(std::optional<bool>)> done);

    RallyState& m_state;
    TimesCheckDeps m_d;
};

} // namespace pb
