/*
 * Asks the driver, in a modal dialog over a TimeResend, to send again a time that was not
 * recorded. The stage number, rally text and send caption are read from the resend once, at
 * construction. Both buttons call the resend's handlers and close the dialog only when those
 * return true. Every way of closing passes through done, which reports windowClosed to the resend.
 * QtResendWindow shows one such dialog and blocks in exec until it closes.
 */
#include "rally/ui/ResendTimesWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pb {

ResendTimesWindow::ResendTimesWindow(TimeResend& resend, QWidget* parent) : QDialog(parent), m_resend(resend)
{
    setModal(true);
    setWindowTitle(QStringLiteral("CAUTION: Send your time"));
    auto* layout = new QVBoxLayout(this);
    const QString texts[] = {
        QStringLiteral("CAUTION"),
        QStringLiteral(
            "Votre temps pr\u00E9c\u00E9dent ne s'est pas enregistr\u00E9, pour continuer le rallye, "
            "veuillez valider votre temps en cliquant sur le bouton \"Send Time\""),
        QStringLiteral(
            "Your previous time was not recorded, to continue the rally, please confirm your time by "
            "clicking the button \"Send Time\""),
    };
    for (const QString& text : texts) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Label0"));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* grid = new QGridLayout;
    auto* stageCaption = new QLabel(QStringLiteral("Stage Number :"), this);
    auto* rallyCaption = new QLabel(QStringLiteral("Rally :"), this);
    stageCaption->setObjectName(QStringLiteral("Label1"));
    rallyCaption->setObjectName(QStringLiteral("Label1"));
    auto* stage = new QLabel(QString::number(resend.stage()), this);
    stage->setObjectName(QStringLiteral("lblES"));
    auto* rally = new QLabel(resend.rallyText(), this);
    rally->setObjectName(QStringLiteral("lblRally"));
    rally->setTextFormat(Qt::PlainText); // the name as the server sent it
    grid->addWidget(stageCaption, 0, 0);
    grid->addWidget(stage, 0, 1);
    grid->addWidget(rallyCaption, 1, 0);
    grid->addWidget(rally, 1, 1);
    layout->addLayout(grid);

    m_send = new QPushButton(resend.buttonCaption(), this);
    m_send->setObjectName(QStringLiteral("cmdSendTime"));
    m_closeRally = new QPushButton(QStringLiteral("Close Session"), this);
    m_closeRally->setObjectName(QStringLiteral("cmdCloseRally"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_send);
    buttons->addWidget(m_closeRally);
    layout->addLayout(buttons);

    // A false return leaves the dialog open, so the driver can send again or choose to close the
    // session.
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (m_resend.cmdSendTime_Click()) {
            accept();
        }
    });
    // Reject also goes through done, so the resend hears windowClosed here just as after a send.
    connect(m_closeRally, &QPushButton::clicked, this, [this] {
        if (m_resend.cmdCloseRally_Click()) {
            reject();
        }
    });
}

void ResendTimesWindow::done(int result)
{
    // Accept, reject, Escape and the title bar's close all end in done, so the resend is told
    // before the dialog ends.
    m_resend.windowClosed();
    QDialog::done(result);
}

void QtResendWindow::showResend(TimeResend& resend)
{
    // The dialog lives on the stack, and exec runs a local event loop that returns once the dialog
    // has closed.
    ResendTimesWindow window(resend, m_parent);
    window.exec();
}

} // namespace pb
