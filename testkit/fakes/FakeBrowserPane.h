#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "app/ui/BrowserPane.h"

namespace pb::testkit {

// A browser pane that shows nothing and records every page it was asked to open.
class FakeBrowserPane final : public BrowserPane
{
public:
    struct Navigation
    {
        QUrl url;
        QString targetFrame;
        QByteArray extraHeaders;
    };

    explicit FakeBrowserPane(QWidget* parent) : m_widget(new QWidget(parent)) {}

    QWidget* widget() override { return m_widget; }
    void navigate(const QUrl& url, const QString& targetFrame, const QByteArray& extraHeaders) override
    {
        m_navigations.push_back({url, targetFrame, extraHeaders});
    }

    const std::vector<Navigation>& navigations() const { return m_navigations; }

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
};

} // namespace pb::testkit
