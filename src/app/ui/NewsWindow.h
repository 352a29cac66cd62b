#pragma once

#include <memory>

#include <QWidget>

#include "app/ui/BrowserPane.h"

namespace pb {

// The news window: the live server's page of the association's news for the driver, opened by the
// main window's news button and kept until it is closed.
class NewsWindow : public QWidget
{
    Q_OBJECT

public:
    NewsWindow(const BrowserPaneFactory& makePane, const QString& serverBaseUrl, const QString& accountNumber,
               QWidget* parent = nullptr);
    ~NewsWindow() override;

    BrowserPane& pane() { return *m_pane; }

private:
    std::unique_ptr<BrowserPane> m_pane;
};

} // namespace pb
