#pragma once

#include <QString>

#include "rally/RunReports.h"

namespace pb {

class HttpTransfer;
struct RallyConfig;

// The request of one of the pages asked while entering a rally or session (the clock, the lists,
// the car class, the installations): the driver's values from the config, the rest from
// `values`. These pages never take the session's prefix.
ReportRequest entryRequest(Report report, const RallyConfig& config, ReportValues values = {});

// A GET's whole answer as text; "" when the request failed or timed out, which every reader of
// these pages takes as no answer.
QString fetchAnswer(HttpTransfer& transfer, const ReportRequest& request);

} // namespace pb
