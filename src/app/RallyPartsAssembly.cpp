/*
 * Builds the program's concrete Parts for the rally flow and forwards each call to the results
 * side. Run saves go to the records database, with their notices posted to the event loop. Split
 * checks go to the records and the in-game messages, and live pages go through the pane's pages
 * object with the connection fetched fresh on each call. ProgramRallyParts owns the three adapters
 * and the RallyParts table that refers to them, so the adapters are declared, and so built, before
 * the table.
 */
#include "app/RallyPartsAssembly.h"

#include <QCoreApplication>
#include <QDateTime>

#include "app/ProfileSettings.h"
#include "core/HttpForm.h"
#include "core/Prompter.h"
#include "rally/InGameParts.h"
#include "rally/SessionPartsPlug.h"
#include "results/LivePages.h"
#include "results/RecordsSave.h"

namespace pb {

void ChronosRunRecords::SaveRunToChronos(RunRecord& run)
{
    // Only a stored UseChronoManager of exactly 1 turns the manager on; any other value is passed
    // as false.
    const Result<ChronosSave> saved =
        pb::SaveRunToChronos(m_database, run, m_settings.UseChronoManager == 1, QDateTime::currentDateTime());
    // A failed save reports its message and stops, so neither the records-file notice nor the
    // panel refresh happens.
    if (!saved.ok()) {
        tellLater(saved.status().message(), PromptIcon::Exclamation);
        return;
    }
    if (saved->madeRecordsFile) {
        tellLater(recordsFileNotice(), PromptIcon::Information);
    }
    // The panel is refreshed only when the save reports completed and a refresh callback was
    // given; an empty std::function is skipped.
    if (saved->completed && m_refreshPanel) {
        m_refreshPanel();
    }
}

void ChronosRunRecords::tellLater(const QString& message, PromptIcon icon)
{
    // Queued on the application object so the prompt shows from the event loop after the current
    // tick returns. The prompter is captured by reference and must outlive the queued call;
    // message and icon are copied.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&prompter = m_prompter, message, icon] { prompter.tell(message, {}, icon); }, Qt::QueuedConnection);
}

// The current run is fetched on each call, so the check uses the run as it stands when the split
// arrives; the returned value is discarded.
void BestSplitComparison::ShowSplitVsBest(const QString& timeText, const QString& field)
{
    (void)pb::ShowSplitVsBest(m_database, m_currentRun(), timeText, field, m_display);
}

void LiveResultPagesOnPane::openStageResults(const StageLivePage& page)
{
    // The connection is copied, then its login and account are replaced by the page's, so the
    // results opened are those of the page's driver.
    LiveConnection connection = m_connection();
    connection.loginName = page.login;
    connection.accountNumber = page.account;
    HttpForm stageKeys;
    // The country key is added only when the page has one; car and PM are always added, after it.
    if (page.country) {
        stageKeys.add(QStringLiteral("pays"), *page.country);
    }
    stageKeys.add(QStringLiteral("voiture"), page.car).add(QStringLiteral("PM"), page.pm);
    (void)m_pages.OpenLivePage(stageResultsUrl(connection, page.rally, page.stage, stageKeys));
}

void LiveResultPagesOnPane::openRallyIndex(const QString& rally, const QString& login, int liveStage)
{
    // Only the login is replaced; the account stays that of the current connection. The index asks
    // for liveStage + 1, so liveStage 0 opens stage 1.
    LiveConnection connection = m_connection();
    connection.loginName = login;
    (void)m_pages.OpenLivePage(firstLoadIndexUrl(connection, rally, liveStage + 1));
}

void LiveResultPagesOnPane::FillLiveStageList(bool rallyOpen, int stage, const QString& rallyId)
{
    // Stage and rallyId are passed to the pages in swapped order.
    m_pages.FillLiveStageList(rallyOpen, rallyId, stage);
}

void LiveResultPagesOnPane::setOnlineDriversEnabled(bool enabled)
{
    m_pages.setOnlineDriversEnabled(enabled);
}

// inGame.messages() serves both as the split display and as the messages Part, and session fills
// two slots of the table.
ProgramRallyParts::ProgramRallyParts(Results results, InGameParts& inGame, SessionPartsPlug& session)
    : m_records(results.database, results.settings, results.prompter, std::move(results.refreshRecordsPanel)),
      m_splits(results.database, std::move(results.currentRun), inGame.messages()),
      m_live(results.livePages, std::move(results.connection)),
      m_parts{inGame.damage(),       m_records, m_splits, inGame.messages(), m_live, session,
              inGame.serviceParks(), session}
{}

} // namespace pb
