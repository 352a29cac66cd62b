#pragma once

#include <vector>

#include "results/SplitComparison.h"

namespace pb::testkit {

// Records each comparison the in-game messages were asked to show.
class FakeBestGapDisplay final : public BestGapDisplay
{
public:
    struct Shown
    {
        QString comparison;
        QString current;
    };

    void ShowBestGap(const QString& comparison, const QString& current) override
    {
        m_shown.push_back({comparison, current});
    }

    const std::vector<Shown>& shown() const { return m_shown; }

private:
    std::vector<Shown> m_shown;
};

} // namespace pb::testkit
