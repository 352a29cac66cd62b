#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace pb {

// One option button of a car-class dialog.
struct CarClassOption
{
    int number = 0; // what the installation sends as CarChoice=
    QString caption;
    bool enabled = true;
};

// A car-class dialog without widgets: its options, the one chosen, and what it leaves when it
// closes. Continue keeps the option last clicked; closing it any other way keeps the option it
// opened on. It opens on its first enabled option, so the driver is never left on an option
// the server switched off.
class CarClassChoice
{
public:
    // The three championship classes, "WRC", "PWRC / SWRC", "JWRC" (0 to 2).
    static CarClassChoice classes();
    // France Cup 1 to 3 (0 to 2), each caption the language file's car label, " France Cup " and
    // the cup's number.
    static CarClassChoice franceCup(const QString& carLabel);
    // The tarmac cup's five options (1 to 5): the i-th server text names option i + 1, an empty
    // text disables it; options no text reaches keep "?" and stay enabled.
    static CarClassChoice tarmacCup(const QStringList& serverTexts);

    const QString& title() const { return m_title; }
    const std::vector<CarClassOption>& options() const { return m_options; }

    // The option the dialog opens on, and the choice when it is closed without Continue.
    int openingChoice() const { return m_opening; }
    int chosen() const { return m_chosen; }
    // A click on an option button; a disabled or unknown one changes nothing.
    void click(int number);
    // Continue: the option last clicked becomes the choice.
    void confirm() { m_result = m_chosen; }
    // What the installation sends: the confirmed option, or the opening one.
    int result() const { return m_result; }

private:
    CarClassChoice(QString title, std::vector<CarClassOption> options, int designOpening);

    QString m_title;
    std::vector<CarClassOption> m_options;
    int m_opening = 0;
    int m_chosen = 0;
    int m_result = 0;
};

// Shows a car-class dialog modally and returns once it is closed; the choice is left in it.
class CarClassPicker
{
public:
    virtual ~CarClassPicker() = default;
    virtual void pickCarClass(CarClassChoice& choice) = 0;
};

} // namespace pb
