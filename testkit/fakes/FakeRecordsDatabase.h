#pragma once

#include <vector>

#include "results/RecordsDatabase.h"

namespace pb::testkit {

// A records database held in memory: one stage row for any key, the mileage rows for any query,
// and every key asked for and run stored, recorded.
class FakeRecordsDatabase final : public RecordsDatabase
{
public:
    bool present = true;
    bool openable = true;
    std::optional<StoredRow> row;
    std::vector<MileageRow> mileage;

    bool exists() const override { return present; }
    Result<std::optional<StoredRow>> stageRow(const RecordsKey& key) override
    {
        m_keys.push_back(key);
        if (!openable) {
            return Status::failure(QStringLiteral("cannot open"));
        }
        return row;
    }
    Result<std::vector<MileageRow>> mileageRows(const MileageQuery& query) override
    {
        m_mileageQueries.push_back(query);
        if (!openable) {
            return Status::failure(QStringLiteral("cannot open"));
        }
        return mileage;
    }
    Result<SavedRun> saveRun(const RunSave& run) override
    {
        m_saves.push_back(run);
        if (!openable) {
            return Status::failure(QStringLiteral("cannot open"));
        }
        return SavedRun{};
    }

    const std::vector<RecordsKey>& keys() const { return m_keys; }
    const std::vector<MileageQuery>& mileageQueries() const { return m_mileageQueries; }
    const std::vector<RunSave>& saves() const { return m_saves; }

private:
    std::vector<RecordsKey> m_keys;
    std::vector<MileageQuery> m_mileageQueries;
    std::vector<RunSave> m_saves;
};

} // namespace pb::testkit
