#pragma once

#include <memory>

#include <QPointer>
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

    // The notice kept in `notice`, owned by `owner`: the one already on screen is raised as it is
    // (reading the notice again would lengthen its title); otherwise a new one opens.
    static void showOnce(QPointer<SoftwareUpdateForm>& notice, LoginServices services, QWidget& owner);

    // Shows the window and reads the notice from the association's web site.
    void open();
    void linkClicked();
    // The notice on screen passes to another window, and goes when that one goes; it stays where
    // it stood, as it stood, above its new owner.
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
