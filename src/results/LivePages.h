#pragma once

#include <functional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include "core/HttpForm.h"

namespace pb {

// How a page is opened.
struct LiveNavigation
{
    bool noHistory = false;  // leaves no entry in the browser's history
    bool noCache = false;    // never answered from the browser's cache
    QString targetFrame;     // "_top": the whole pane
    QByteArray extraHeaders; // "Name: value" lines, each ended by CR LF, sent with the top-level request
};

// Why a navigation failed, as far as the pages care: the server or the page was not found, or
// anything else (which the browser shows in its own way).
enum class NavigationError
{
    ResourceNotFound,
    Other,
};

// The browser a live page is shown in. The program adapts its browser pane to it; tests record.
class LiveBrowser
{
public:
    virtual ~LiveBrowser() = default;
    // Starts loading the page and returns at once.
    virtual void navigate(const QUrl& url, const LiveNavigation& how) = 0;
    // The browser's own save-as for the page it shows; a failure or a cancel says nothing.
    virtual void savePage() = 0;
};

// A rally or session has at most this many stages; the live pages know no stage beyond it.
inline constexpr int kLastLiveStage = 15;

// The header that tells the live server the page is asked for by the client.
inline constexpr const char* kLiveClientHeader = "TarvoLive: Active\r\n";

// The account and server the pages are asked of, as they stand when a page is opened.
struct LiveConnection
{
    int connectionMode = 0; // 0 play alone: no page is ever opened
    QString serverBaseUrl;  // ends in "/"
    QString pagePrefix;     // "" official, "public_" public session
    QString accountNumber;
    QString loginName;
};

// The pages' addresses, every value encoded (numbers in decimal).
HttpUrl liveIndexUrl(const LiveConnection& c, const QString& rallyId, int stageNo);
HttpUrl liveStageUrl(const LiveConnection& c, const QString& rallyId, int stageNo, int draw);
HttpUrl liveStandingsUrl(const LiveConnection& c, const QString& rallyId, int stageNo, int draw);
HttpUrl onlineDriversUrl(const LiveConnection& c, const QString& rallyId, int stageNo);
// The index opened when stage 1 of a rally is loaded: LiveES is the stage before it.
HttpUrl firstLoadIndexUrl(const LiveConnection& c, const QString& rallyId, int stageNo);
// The results of a stage just run: pseudo, numero, rallye, ES, the keys the caller gives for that
// stage (pays, voiture, PM...), then view.
HttpUrl stageResultsUrl(const LiveConnection& c, const QString& rallyId, int stageNo,
                        const HttpForm& stageKeys);

// The page shown when the server cannot be reached: the words "Navigation error" below an empty
// line.
QUrl navigationErrorPage();

// The live pane's pages: every live page is opened by one navigation rule (no history entry, no
// cache, the whole pane, the client header), and nothing is opened in play-alone mode. The rally
// and stage the pane's buttons show are set after each stage by the stage loading.
class LivePages : public QObject
{
    Q_OBJECT

public:
    using ConnectionSource = std::function<LiveConnection()>;
    // A whole number from 0 to 999, drawn anew for each page that carries one.
    using Draw = std::function<int()>;

    LivePages(LiveBrowser& browser, ConnectionSource connection, Draw draw = {});

    // After each stage: the rally and stage the buttons show (LiveRallyId, LiveStageNo). In a
    // rally or session past its start the stage selector offers the stages 1 to the stage number
    // and stands on it; otherwise it is hidden and only the index and the drivers can be opened.
    void FillLiveStageList(bool inRally, const QString& rallyId, int stageNo);
    // The session reset turns the drivers button off until the next fill.
    void setOnlineDriversEnabled(bool enabled);
    const QString& liveRallyId() const { return m_liveRallyId; }
    int liveStageNo() const { return m_liveStageNo; }
    bool filled() const { return m_filled; }
    bool selectorShown() const { return m_selectorShown; }
    bool onlineDriversEnabled() const { return m_driversEnabled; }

    // Opens a live page in the pane. Returns whether it was opened.
    bool OpenLivePage(const HttpUrl& url);

    // The buttons, as the pane enables them: the index once a stage was filled in, the drivers
    // while enabled, the stage and the standings while the selector is shown.
    bool cmdLiveIndex_Click();
    // The page of the stage the selector's text names: any stage from 1 to 15, also one typed
    // beyond the last stage run. A text that is not
    // such a whole number opens nothing. The caller refreshes the records panel afterwards in any
    // case.
    bool cmdLiveGo_Click(const QString& selectorText);
    bool cmbLiveResults_Click();
    bool cmdOnlineDrivers_Click();
    void SaveLiveWindow_Click();

    // A browser reports a failed navigation: when the server or page was not found, that browser
    // shows the navigation error page; anything else is left to the browser.
    static void NavigateError(LiveBrowser& browser, NavigationError error);

signals:
    // The rally or stage the buttons show changed.
    void changed();

private:
    LiveBrowser& m_browser;
    ConnectionSource m_connection;
    Draw m_draw;
    QString m_liveRallyId;
    int m_liveStageNo = 0;
    bool m_filled = false;
    bool m_selectorShown = false;
    bool m_driversEnabled = false;
};

} // namespace pb
