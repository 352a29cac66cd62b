/*
 * Connects the rally flow's abstract start, countdown and entry interfaces to the concrete
 * controls of the start buttons, the choice panel and the session panels. Each adapter keeps
 * references to the control structs it was built with, so those structs must outlive it. A call
 * from the flow turns into setText, setEnabled, setVisible, setHeld or setBackground on the
 * matching controls. What needs the window itself (caption, beep, list windows, update notice)
 * goes through std::function hooks. Two free functions put the session panels back to idle and
 * fill the live information labels.
 */
#include "app/RallyWindowAdapters.h"

#include "prep/ChoicePanelControls.h"
#include "prep/StartButtonControls.h"
#include "rally/SessionPanelControls.h"

namespace pb {

namespace {

// Compared exactly, letter case included, against both GO captions: a caption passed to
// setGoButtons counts as standby only when it equals this text.
const QString kStandby = QStringLiteral("Standby");

} // namespace

// The official and public GO buttons always get the same caption and state, so goButtonsOnStandby
// sees them change together.
void StartButtonsForRally::setGoButtons(const QString& caption, bool enabled)
{
    for (PanelControl* go : {&m_starts.cmdGo, &m_starts.cmdGoP}) {
        go->setText(caption);
        go->setEnabled(enabled);
    }
}

void StartButtonsForRally::setGoEnabled(bool enabled)
{
    m_starts.cmdGo.setEnabled(enabled);
    m_starts.cmdGoP.setEnabled(enabled);
}

// True only when both captions equal the standby text; if only one button carries it, the result
// is false.
bool StartButtonsForRally::goButtonsOnStandby() const
{
    return m_starts.cmdGo.text() == kStandby && m_starts.cmdGoP.text() == kStandby;
}

void StartButtonsForRally::setLocalStartEnabled(bool enabled)
{
    m_starts.cmdLocal.setEnabled(enabled);
}

// Both simple-play entries are switched together; there is no way to set one alone.
void StartButtonsForRally::setSimplePlayEnabled(bool enabled)
{
    m_starts.SimplePlay0.setEnabled(enabled);
    m_starts.SimplePlay1.setEnabled(enabled);
}

void StartButtonsForRally::setHourButtonEnabled(bool enabled)
{
    m_starts.cmdHour.setEnabled(enabled);
}

QString StartButtonsForRally::testTrackText() const
{
    return m_starts.lstBTB.currentText();
}

// The same flag goes to every listed control, so holdStarts(false) releases all of them at once;
// controls not in the list keep their state.
void StartButtonsForRally::holdStarts(bool held)
{
    // The test-track list starts through its button, which its double click asks. The leave
    // buttons go with them: leaving now would give up a stage whose result is on its way.
    for (PanelControl* control :
         {&m_starts.cmdGo, &m_starts.cmdGoP, &m_starts.cmdLocal, &m_starts.SimplePlay0, &m_starts.SimplePlay1,
          &m_choices.cmdTarvo, &m_choices.cmdRBRPlay0, &m_choices.cmdRBRPlay1, &m_choices.cmdBTB,
          &m_panels.cmdRepair, &m_panels.cmdRepair_P, &m_panels.cmdJump, &m_panels.cmdJump_P,
          &m_panels.cmdCloseSession, &m_panels.cmdClosePublic}) {
        control->setHeld(held);
    }
}

void SessionPanelsDisplay::showClock(const QString& text)
{
    m_panels.lblHeure.setText(text);
}

// Both countdown labels get the same text and colour; rgb goes to setBackground unchanged, and
// resetSessionPanels writes 0 there.
void SessionPanelsDisplay::showCountdown(const QString& text, quint32 rgb)
{
    for (PanelControl* label : {&m_panels.lblRebours, &m_panels.lblReboursPublic}) {
        label->setText(text);
        label->setBackground(rgb);
    }
}

// With no caption hook set the call does nothing; showBaseCaption behaves the same way.
void SessionPanelsDisplay::showCaption(const QString& caption)
{
    if (m_caption.show) {
        m_caption.show(caption);
    }
}

void SessionPanelsDisplay::showBaseCaption()
{
    if (m_caption.showBase) {
        m_caption.showBase();
    }
}

void resetSessionPanels(SessionPanelControls& panels)
{
    // The public entry comes back visible and enabled, and both leave buttons are hidden, so a new
    // session can be entered.
    panels.cmdPublic.setVisible(true);
    panels.cmdPublic.setEnabled(true);
    panels.cmdCloseSession.setVisible(false);
    panels.cmdClosePublic.setVisible(false);
    panels.cmdChampionship.setEnabled(true);
    // The service-park buttons of both panels start disabled.
    for (PanelControl* button :
         {&panels.cmdJump, &panels.cmdJump_P, &panels.cmdRepair, &panels.cmdRepair_P}) {
        button->setEnabled(false);
    }
    for (PanelControl* label : {&panels.lblRebours, &panels.lblReboursPublic}) {
        label->setText(QString::fromLatin1(kNoCountdown));
        label->setBackground(0);
    }
    // Only the rally name is reset here; the other live labels keep what showLiveLabels last
    // wrote.
    panels.lblLiveRallye.setText(QStringLiteral("-"));
}

// Each field goes straight to its label without any check, so an empty field blanks that label.
void showLiveLabels(SessionPanelControls& panels, const LiveLabels& labels)
{
    panels.lblLiveMeteo.setText(labels.weather);
    panels.lblLiveHeure.setText(labels.startTime);
    panels.lblLiveNumero.setText(labels.stage);
    panels.lblLiveRallye.setText(labels.rallyName);
    panels.lblLiveSurface.setText(labels.surface);
    panels.lblLiveLight.setText(labels.light);
}

// Official picks the official panel's GO and every other kind falls to the public one;
// setEntryEnabled and showLeaveButton use the same split.
bool PanelEntryControls::goEnabled(EventKind road) const
{
    return (road == EventKind::Official ? m_starts.cmdGo : m_starts.cmdGoP).isEnabled();
}

void PanelEntryControls::setEntryEnabled(EventKind road, bool enabled)
{
    (road == EventKind::Official ? m_session.cmdChampionship : m_session.cmdPublic).setEnabled(enabled);
}

// Only ever shows the button; hiding it is left to resetSessionPanels.
void PanelEntryControls::showLeaveButton(EventKind road)
{
    (road == EventKind::Official ? m_session.cmdCloseSession : m_session.cmdClosePublic).setVisible(true);
}

// An empty hook makes this a no-op; showUpdateNotice and showEventList behave the same way.
void PanelEntryControls::beep()
{
    if (m_hooks.beep) {
        m_hooks.beep();
    }
}

void PanelEntryControls::hidePicture()
{
    m_choices.PicImage.setVisible(false);
}

// Preparation counts as running exactly while the choice panel's progress bar is visible; nothing
// else is checked.
bool PanelEntryControls::preparing() const
{
    return m_choices.ProgressBar1.isVisible();
}

void PanelEntryControls::showUpdateNotice()
{
    if (m_hooks.showUpdateNotice) {
        m_hooks.showUpdateNotice();
    }
}

void PanelEntryControls::showEventList(EventKind road)
{
    if (m_hooks.showEventList) {
        m_hooks.showEventList(road);
    }
}

} // namespace pb
