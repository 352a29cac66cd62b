#include "rally/EntryRequests.h"

#include "core/HttpTransfer.h"
#include "core/Text1252.h"
#include "rally/RallyConfig.h"

namespace pb {

ReportRequest entryRequest(Report report, const RallyConfig& config, ReportValues values)
{
    values.account = config.AccountNumber;
    values.login = config.LoginName;
    values.password = config.Password;
    values.version = config.ProgramVersion;
    return buildReport(report, values, {config.ServerBaseUrl, QString()});
}

QString fetchAnswer(HttpTransfer& transfer, const ReportRequest& request)
{
    const Result<QByteArray> answer = transfer.get(request.url, request.timeout, AnswerSize::Page);
    return answer ? fromWin1252(*answer) : QString();
}

} // namespace pb
