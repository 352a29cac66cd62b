#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "app/ui/BrowserPane.h"

namespace pb::testkit {

// A browser pane that shows nothing and records every page it was asked to open and every save;
// a test makes a load fail as the engine would report it.
class FakeBrowserPane final : public BrowserPane
{
public:
    struct Navigation
    {
        QUrl url;
        QString targetFrame;
        QByteArray extraHeaders;
        PageLoadOptions options;
    };

    explicit FakeBrowserPane(QWidget* parent) : m_widget(new QWidget(parent)) {}

    QWidget* widget() override { return m_widget; }
    void navigate(const QUrl& url, const QString& targetFrame, const QByteArray& extraHeaders,
                  PageLoadOptions options) override
    {
        m_navigations.push_back({url, targetFrame, extraHeaders, options});
        if (onNavigate) {
            onNavigate(m_navigations.back());
        }
    }
    void stop() override { ++m_stops; }
    void savePage() override { ++m_saves; }
    void setLoadFailureHandler(LoadFailureHandler handler) override { m_failure = std::move(handler); }

    // The engine reports that the last page could not be loaded.
    void failLoad(PageLoadFailure failure)
    {
        if (m_failure) {
            m_failure(failure);
        }
    }

    const std::vector<Navigation>& navigations() const { return m_navigations; }
    int saves() const { return m_saves; }
    int stops() const { return m_stops; }

    // Runs for every page asked for (a test that fetches the page, say).
    std::function<void(const Navigation&)> onNavigate;

    // A factory whose panes can be looked at afterwards (the last one made is `last`).
    static BrowserPaneFactory factory(FakeBrowserPane*& last)
    {
        return [&last](QWidget* parent) -> std::unique_ptr<BrowserPane> {
            auto pane = std::make_unique<FakeBrowserPane>(parent);
            last = pane.get();
            return pane;
        };
    }

private:
    QWidget* m_widget; // owned by its parent widget
    std::vector<Navigation> m_navigations;
    int m_saves = 0;
    int m_stops = 0;
    LoadFailureHandler m_failure;
};

} // namespace pb::testkit
