#pragma once

#include "prep/RecordsPanelService.h"

namespace pb::testkit {

// Counts the refreshes of the records panel and the focus requests of the times list.
class FakeRecordsPanel final : public RecordsPanelService
{
public:
    void ShowChronoRecords() override { ++m_refreshes; }
    void focusTimesList() override { ++m_focusRequests; }

    int refreshes() const { return m_refreshes; }
    int focusRequests() const { return m_focusRequests; }
    void reset() { m_refreshes = m_focusRequests = 0; }

private:
    int m_refreshes = 0;
    int m_focusRequests = 0;
};

} // namespace pb::testkit
