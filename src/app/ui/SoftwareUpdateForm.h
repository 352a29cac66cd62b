#pragma once

#include <memory>

#include <QWidget>

#include "app/ui/LoginServices.h"

namespace pb {

class ClickableLabel;
class PageFetcher;
class SoftwareUpdateLogic;
class WrappingLabel;

// The version notice: the notice's title and the link to the download page.
class SoftwareUpdateForm final : public QWidget
{
    Q_OBJECT

public:
    // The window keeps its own copy of the services, so that it may outlive the window that
    // opened it.
    SoftwareUpdateForm(LoginServices services, QWidget* owner);
    ~SoftwareUpdateForm() override;

    // Shows the window and reads the notice from the association's web site.
    void open();
    void linkClicked();
    // Another window takes the notice over, and the notice goes when that one goes; it stays on
    // screen where it stood, as it stood.
    void changeOwner(QWidget& owner);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyLanguage(const QString& language);

    LoginServices m_services;
    std::unique_ptr<PageFetcher> m_fetcher;
    std::unique_ptr<SoftwareUpdateLogic> m_logic;
    WrappingLabel* m_lblTitle = nullptr;
    ClickableLabel* m_lblLink = nullptr;
};

} // namespace pb
