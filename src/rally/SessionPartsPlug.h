#pragma once

#include "rally/RallyParts.h"

namespace pb {

// The end check and the session close work on the rally flow's own state and outbox, so they are
// made after the flow. The flow is built with this plug in their place; they are plugged in once
// made. Until then the calls answer as the Parts that are not built do.
class SessionPartsPlug final : public SessionEndCheck, public SessionClose
{
public:
    void plug(SessionEndCheck& check, SessionClose& close)
    {
        m_check = &check;
        m_close = &close;
    }
    void unplug()
    {
        m_check = nullptr;
        m_close = nullptr;
    }

    void ConfirmSessionTimes(std::function<void(std::optional<bool>)> done) override
    {
        if (m_check == nullptr) {
            m_missing.ConfirmSessionTimes(std::move(done));
            return;
        }
        m_check->ConfirmSessionTimes(std::move(done));
    }
    void PostSessionClose(std::function<void(Status)> done) override
    {
        if (m_close == nullptr) {
            m_missing.PostSessionClose(std::move(done));
            return;
        }
        m_close->PostSessionClose(std::move(done));
    }
    void restartIdleTimer() override
    {
        if (m_close != nullptr) {
            m_close->restartIdleTimer();
        }
    }

private:
    SessionEndCheck* m_check = nullptr;
    SessionClose* m_close = nullptr;
    PartsNotYetBuilt m_missing;
};

} // namespace pb
