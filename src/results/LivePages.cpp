/*
 * Builds the addresses of the server's live pages from the current LiveConnection and opens them
 * in a LiveBrowser. LivePages keeps the rally and stage set by FillLiveStageList, along with flags
 * that decide which buttons may open a page, and emits changed when those move. Each _Click
 * returns whether a page was opened. The connection is read afresh on every click, and a draw
 * function supplies the number added to the stage and standings addresses.
 */
#include "results/LivePages.h"

#include <QRandomGenerator>

namespace pb {
namespace {

// The page name follows the connection's page prefix under its server base address.
HttpUrl pageUrl(const LiveConnection& c, const char* page, const HttpForm& query)
{
    return HttpUrl(c.serverBaseUrl, c.pagePrefix + QString::fromLatin1(page), query);
}

// The stage and standings pages share their keys; the drawn number keeps the address new.
HttpUrl drawnStagePage(const LiveConnection& c, const char* page, const QString& rallyId, int stageNo,
                       int draw)
{
    return pageUrl(c, page,
                   HttpForm()
                       .add(QStringLiteral("int"), draw)
                       .add(QStringLiteral("pseudo"), c.loginName)
                       .add(QStringLiteral("numero"), c.accountNumber)
                       .add(QStringLiteral("rallye"), rallyId)
                       .add(QStringLiteral("ES"), stageNo)
                       .add(QStringLiteral("LiveES"), stageNo)
                       .add(QStringLiteral("c"), stageNo)
                       .add(QStringLiteral("view"), c.loginName));
}

} // namespace

HttpUrl liveIndexUrl(const LiveConnection& c, const QString& rallyId, int stageNo)
{
    return pageUrl(c, "index_live.asp",
                   HttpForm()
                       .add(QStringLiteral("rallye"), rallyId)
                       .add(QStringLiteral("view"), c.loginName)
                       .add(QStringLiteral("LiveES"), stageNo)
                       .add(QStringLiteral("ES"), stageNo)
                       .add(QStringLiteral("c"), stageNo));
}

HttpUrl liveStageUrl(const LiveConnection& c, const QString& rallyId, int stageNo, int draw)
{
    return drawnStagePage(c, "live.asp", rallyId, stageNo, draw);
}

HttpUrl liveStandingsUrl(const LiveConnection& c, const QString& rallyId, int stageNo, int draw)
{
    return drawnStagePage(c, "classement_live.asp", rallyId, stageNo, draw);
}

HttpUrl onlineDriversUrl(const LiveConnection& c, const QString& rallyId, int stageNo)
{
    return pageUrl(c, "pilotes_en_ligne.asp",
                   HttpForm()
                       .add(QStringLiteral("pseudo"), c.loginName)
                       .add(QStringLiteral("numero"), c.accountNumber)
                       .add(QStringLiteral("rallye"), rallyId)
                       .add(QStringLiteral("ES"), stageNo)
                       .add(QStringLiteral("view"), c.loginName));
}

HttpUrl firstLoadIndexUrl(const LiveConnection& c, const QString& rallyId, int stageNo)
{
    // The first load asks for the index one stage back, for example LiveES=0 for stage 1.
    return pageUrl(c, "index_live.asp",
                   HttpForm()
                       .add(QStringLiteral("rallye"), rallyId)
                       .add(QStringLiteral("view"), c.loginName)
                       .add(QStringLiteral("LiveES"), stageNo - 1));
}

HttpUrl stageResultsUrl(const LiveConnection& c, const QString& rallyId, int stageNo,
                        const HttpForm& stageKeys)
{
    HttpForm query;
    query.add(QStringLiteral("pseudo"), c.loginName)
        .add(QStringLiteral("numero"), c.accountNumber)
        .add(QStringLiteral("rallye"), rallyId)
        .add(QStringLiteral("ES"), stageNo);
    // The stage's own keys go between ES and view, in their given order.
    for (const auto& [key, value] : stageKeys.pairs()) {
        query.add(key, value);
    }
    query.add(QStringLiteral("view"), c.loginName);
    return pageUrl(c, "live.asp", query);
}

QUrl navigationErrorPage()
{
    // An inline data page, so the error shows without any request to the server.
    return QUrl(QStringLiteral("data:text/html;charset=utf-8,%3Cbr%3ENavigation%20error"));
}

LivePages::LivePages(LiveBrowser& browser, ConnectionSource connection, Draw draw)
    : m_browser(browser), m_connection(std::move(connection)), m_draw(std::move(draw))
{
    if (!m_draw) {
        // Without a given draw, each call gives a number from 0 to 999.
        m_draw = [] { return static_cast<int>(QRandomGenerator::global()->bounded(1000)); };
    }
}

void LivePages::FillLiveStageList(bool inRally, const QString& rallyId, int stageNo)
{
    m_liveRallyId = rallyId;
    m_liveStageNo = stageNo;
    m_filled = true;
    // The stage selector appears only during a rally and once the stage number is above zero;
    // filling also turns the online-drivers button back on.
    m_selectorShown = inRally && stageNo > 0;
    m_driversEnabled = true;
    emit changed();
}

void LivePages::setOnlineDriversEnabled(bool enabled)
{
    m_driversEnabled = enabled;
    emit changed();
}

bool LivePages::OpenLivePage(const HttpUrl& url)
{
    // Connection mode 0 or an empty address opens nothing and reports false.
    if (m_connection().connectionMode == 0 || url.isEmpty()) {
        return false;
    }
    LiveNavigation how;
    // Each live page opens in the top frame with no history or cache entry and carries the client
    // header.
    how.noHistory = true;
    how.noCache = true;
    how.targetFrame = QStringLiteral("_top");
    how.extraHeaders = kLiveClientHeader;
    m_browser.navigate(QUrl::fromEncoded(url.encoded()), how);
    return true;
}

bool LivePages::cmdLiveIndex_Click()
{
    if (!m_filled) {
        return false;
    }
    return OpenLivePage(liveIndexUrl(m_connection(), m_liveRallyId, m_liveStageNo));
}

bool LivePages::cmdLiveGo_Click(const QString& selectorText)
{
    bool ok = false;
    // The selector's text is trimmed and parsed: " 3 " opens stage 3, while "0", text that is not
    // a number, or a number above kLastLiveStage opens nothing.
    const int stage = selectorText.trimmed().toInt(&ok);
    if (!m_selectorShown || !ok || stage < 1 || stage > kLastLiveStage) {
        return false;
    }
    return OpenLivePage(liveStageUrl(m_connection(), m_liveRallyId, stage, m_draw()));
}

bool LivePages::cmbLiveResults_Click()
{
    if (!m_selectorShown) {
        return false;
    }
    // Standings use the stored stage, not the selector's text.
    return OpenLivePage(liveStandingsUrl(m_connection(), m_liveRallyId, m_liveStageNo, m_draw()));
}

bool LivePages::cmdOnlineDrivers_Click()
{
    if (!m_driversEnabled) {
        return false;
    }
    // Only the enabled flag guards this page, so it uses whatever rally and stage were last
    // stored.
    return OpenLivePage(onlineDriversUrl(m_connection(), m_liveRallyId, m_liveStageNo));
}

void LivePages::SaveLiveWindow_Click()
{
    m_browser.savePage();
}

void LivePages::NavigateError(LiveBrowser& browser, NavigationError error)
{
    // Only a missing page is replaced by the error page, in the browser that reported it; other
    // errors leave its navigation alone.
    if (error == NavigationError::ResourceNotFound) {
        browser.navigate(navigationErrorPage(), {});
    }
}

} // namespace pb
