#pragma once

#include <vector>

#include <QDialog>

#include "rally/CarClassChoice.h"

class QPushButton;
class QRadioButton;

namespace pb {

// A car-class dialog ("Car Choice", "France Tarmac Car") over its choice: one option button per
// option, the chosen one checked, "Continue" confirms; the close box leaves the opening choice.
class CarClassDialog final : public QDialog
{
    Q_OBJECT

public:
    CarClassDialog(CarClassChoice& choice, const QString& gamePath, const QString& language,
                   QWidget* parent = nullptr);

    // The option button of an option number, or nullptr.
    QRadioButton* option(int number) const;
    QPushButton* continueButton() const { return m_continue; }

private:
    CarClassChoice& m_choice;
    std::vector<QRadioButton*> m_options;
    QPushButton* m_continue = nullptr;
};

// Shows the dialog modally over the window it is given.
class QtCarClassPicker final : public CarClassPicker
{
public:
    QtCarClassPicker(QString gamePath, QString language, QWidget* parent = nullptr)
        : m_gamePath(std::move(gamePath)), m_language(std::move(language)), m_parent(parent)
    {}
    void setParent(QWidget* parent) { m_parent = parent; }
    void pickCarClass(CarClassChoice& choice) override;

private:
    QString m_gamePath;
    QString m_language;
    QWidget* m_parent;
};

} // namespace pb
