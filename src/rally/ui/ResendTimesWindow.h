#pragma once

#include <QDialog>

#include "rally/TimesCheck.h"

class QLabel;
class QPushButton;

namespace pb {

// "CAUTION: Send your time" (frmSendTimes) over its re-send: the stage and the rally, "Send Time
// SS n" and "Close Session". It closes once the time was taken or the driver confirmed leaving.
class ResendTimesWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit ResendTimesWindow(TimeResend& resend, QWidget* parent = nullptr);

    QPushButton* sendButton() const { return m_send; }
    QPushButton* closeRallyButton() const { return m_closeRally; }

protected:
    void done(int result) override;

private:
    TimeResend& m_resend;
    QPushButton* m_send = nullptr;
    QPushButton* m_closeRally = nullptr;
};

// Shows the window modally over the window it is given.
class QtResendWindow final : public ResendWindow
{
public:
    explicit QtResendWindow(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    void showResend(TimeResend& resend) override;

private:
    QWidget* m_parent;
};

} // namespace pb
