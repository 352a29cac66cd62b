/*
 * Passes the rally flow's pane and menu calls on to the main window. Changes to the controls go
 * straight to them. The two posting entries combine the rally's last wish with a hold.
 * PaneLiveBrowser turns a pane's load failures into the live pages' navigation errors.
 */
#include "app/ui/MainPaneAdapters.h"

#include "app/RallyWindowAdapters.h"
#include "app/ui/BrowserPane.h"
#include "app/ui/MainWindow.h"
#include "prep/PanelFreeze.h"
#include "rally/SessionPanelControls.h"

namespace pb {

void MainRallyPanes::enableToolIcons()
{
    EnableToolIcons(m_controls);
}

void MainRallyPanes::unlockStageChoices()
{
    UnlockStageChoices(m_controls);
}

void MainRallyPanes::resetRallyPanes()
{
    // The panels are reset before the start page is requested, so the request's receivers find
    // them cleared.
    resetSessionPanels(m_session);
    emit startPaneRequested();
}

void MainRallyPanes::showLiveLabels(const LiveLabels& labels)
{
    pb::showLiveLabels(m_session, labels);
}

void MainRallyMenus::setPostTimeEnabled(bool enabled)
{
    m_postTime = enabled;
    showPostingEntries();
}

void MainRallyMenus::setSaveOfficialFileEnabled(bool enabled)
{
    m_window.menus().setEnabled(QStringLiteral("SaveOfficialFile"), enabled);
}

void MainRallyMenus::setPostAllTimesEnabled(bool enabled)
{
    m_postAllTimes = enabled;
    showPostingEntries();
}

void MainRallyMenus::holdPosting(bool held)
{
    m_postingHeld = held;
    showPostingEntries();
}

void MainRallyMenus::showPostingEntries()
{
    // While posting is held, both entries are off, and lifting the hold brings back the rally's
    // last wish. For example, PostTime true with held true is off, and held false then turns it
    // on.
    m_window.menus().setEnabled(QStringLiteral("PostTime"), m_postTime && !m_postingHeld);
    m_window.menus().setEnabled(QStringLiteral("PostAllTimes"), m_postAllTimes && !m_postingHeld);
}

void MainRallyMenus::setChampionshipEnabled(bool enabled)
{
    m_session.cmdChampionship.setEnabled(enabled);
}

PaneLiveBrowser::PaneLiveBrowser(BrowserPane& pane) : m_pane(pane)
{
    m_pane.setLoadFailureHandler([this](PageLoadFailure failure) {
        // Only a host not found or a refused connection counts as a resource not found. Every
        // other failure is reported as Other.
        const bool notFound =
            failure == PageLoadFailure::HostNotFound || failure == PageLoadFailure::ConnectionRefused;
        LivePages::NavigateError(*this,
                                 notFound ? NavigationError::ResourceNotFound : NavigationError::Other);
    });
}

PaneLiveBrowser::~PaneLiveBrowser()
{
    // The handler captures this, so it is cleared to keep the pane from calling into a destroyed
    // adapter.
    m_pane.setLoadFailureHandler({});
}

void PaneLiveBrowser::navigate(const QUrl& url, const LiveNavigation& how)
{
    m_pane.navigate(url, how.targetFrame, how.extraHeaders, PageLoadOptions{how.noHistory, how.noCache});
}

void PaneLiveBrowser::savePage()
{
    m_pane.savePage();
}

} // namespace pb
