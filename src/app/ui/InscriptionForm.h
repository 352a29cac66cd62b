#pragma once

#include <memory>

#include <QWidget>

#include "app/SignUp.h"
#include "app/ui/LoginServices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pb {

class PageFetcher;

// The sign-up window: loads the free account numbers and the nationalities from the live server,
// checks the driver's entries and sends them. A made account goes to the login window's boxes.
class InscriptionForm final : public QWidget
{
    Q_OBJECT

public:
    InscriptionForm(LoginServices& services, QWidget* owner);
    ~InscriptionForm() override;

    // Shows the window with its loading label and loads the lists; when they cannot be loaded the
    // driver is told and the window closes.
    void open();

    void validate();
    void cancel();

signals:
    // The account was made or waits for validation: the checked values, as the server got them.
    void signedUp(const SignUpValues& values);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyLanguage(const QString& language);

    LoginServices& m_services;
    std::unique_ptr<PageFetcher> m_fetcher;
    std::unique_ptr<SignUpFlow> m_flow;

    QLabel* m_lblLoad = nullptr;
    QWidget* m_frame = nullptr;
    QComboBox* m_cmbNumero = nullptr;
    QLineEdit* m_txtInsPseudo = nullptr;
    QLineEdit* m_txtInsMdp1 = nullptr;
    QLineEdit* m_txtInsMdp2 = nullptr;
    QLineEdit* m_txtEmail = nullptr;
    QComboBox* m_cmbNationality = nullptr;
    QComboBox* m_cmbSex = nullptr;
};

} // namespace pb
