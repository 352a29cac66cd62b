#pragma once

#include <vector>

#include "results/LivePages.h"

namespace pb::testkit {

// A live browser that loads nothing and records every page it was asked to open and every save.
class FakeLiveBrowser final : public LiveBrowser
{
public:
    struct Navigation
    {
        QUrl url;
        LiveNavigation how;
    };

    void navigate(const QUrl& url, const LiveNavigation& how) override
    {
        m_navigations.push_back({url, how});
    }
    void savePage() override { ++m_saves; }

    const std::vector<Navigation>& navigations() const { return m_navigations; }
    // The last page's address as it goes on the wire.
    QByteArray lastUrl() const
    {
        return m_navigations.empty() ? QByteArray() : m_navigations.back().url.toEncoded();
    }
    int saves() const { return m_saves; }

private:
    std::vector<Navigation> m_navigations;
    int m_saves = 0;
};

} // namespace pb::testkit
