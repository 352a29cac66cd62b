#pragma once

#include <array>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "app/LoginFlow.h"
#include "app/ui/LoginServices.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pb {

class ClickableLabel;
class InscriptionForm;
class PageFetcher;
class SoftwareUpdateForm;

// The login window, the program's first window: the account number, login name and password,
// the three modes (play alone, public sessions, championships), the sign-up, the web profile and
// the two site links. Closing it, even while it waits for the server, closes the windows it
// opened and ends the program.
class IndexForm final : public QWidget, private LoginView
{
    Q_OBJECT

public:
    explicit IndexForm(LoginServices services, QWidget* parent = nullptr);
    ~IndexForm() override;

    // The window's load: the developer's local run, the application start-up, the title, the
    // last profile's login data and the captions.
    void load(const QString& executableName);

    // The main window has loaded and takes over: the window goes without ending the program.
    void closeForMainWindow();

    // The mode buttons: 0 play alone, 1 public sessions, 2 championships.
    void chooseMode(int index);

    LoginFlow& flow() { return *m_flow; }
    SoftwareUpdateForm* versionNotice() const;
    InscriptionForm* signUpWindow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setButtonsEnabled(bool enabled) override;
    void showVersionNotice() override;

    void openSignUp();
    void openWebProfile();
    void ApplyLanguage(const QString& language);
    LoginEntries boxes() const;
    void showBoxes(const LoginEntries& entries);
    bool numberIsValid() const;
    void loginLeft();

    LoginServices m_services;
    std::unique_ptr<PageFetcher> m_fetcher;
    std::unique_ptr<LoginFlow> m_flow;
    bool m_closingForMainWindow = false;

    QLineEdit* m_txtNumero = nullptr;
    QLineEdit* m_txtPseudo = nullptr;
    QLineEdit* m_txtMdp2 = nullptr;
    std::array<QPushButton*, 3> m_cmdRBR{};
    QPushButton* m_cmdInscription = nullptr;
    QPushButton* m_cmdProfile = nullptr;
    QPointer<SoftwareUpdateForm> m_notice;
    QPointer<InscriptionForm> m_signUp;
};

} // namespace pb
