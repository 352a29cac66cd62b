/*
 * Shows a car-class choice as a modal dialog, with one radio button per option. Clicks and
 * "Continue" are forwarded to the CarClassChoice, which keeps the result. Captions from the game's
 * caption file replace the default texts when such a file exists.
 */
#include "rally/ui/CarClassDialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Messages.h"
#include "rally/ui/WindowCaptions.h"

namespace pb {

CarClassDialog::CarClassDialog(CarClassChoice& choice, const QString& gamePath, const QString& language,
                               QWidget* parent)
    : QDialog(parent), m_choice(choice)
{
    setModal(true);
    setWindowTitle(choice.title());
    auto* frame = new QGroupBox(tr("Car Choice"), this);
    frame->setObjectName(QStringLiteral("FrameCarChoice"));
    auto* options = new QVBoxLayout(frame);
    for (const CarClassOption& option : choice.options()) {
        auto* button = new QRadioButton(option.caption, frame);
        button->setObjectName(QStringLiteral("OptCar(%1)").arg(option.number));
        button->setEnabled(option.enabled);
        button->setChecked(option.number == choice.chosen());
        const int number = option.number;
        // The choice records the click, and the dialog keeps no selection of its own.
        connect(button, &QRadioButton::clicked, this, [this, number] { m_choice.click(number); });
        options->addWidget(button);
        m_options.push_back(button);
    }
    m_continue = new QPushButton(tr("Continue"), this);
    m_continue->setObjectName(QStringLiteral("cmdSave"));
    connect(m_continue, &QPushButton::clicked, this, [this] {
        // The choice is confirmed before the dialog closes. Closing it any other way leaves the
        // choice unconfirmed.
        m_choice.confirm();
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_continue);

    applyWindowCaptions(*this, gamePath, language, QStringLiteral("CarChoice"), {QStringLiteral("cmdSave")});
    // The frame title is replaced only when a caption file is found for the game path and
    // language.
    if (const std::optional<QString> file = captionFile(gamePath, language)) {
        frame->setTitle(captionText(*file, QStringLiteral("CarChoice"), QStringLiteral("FrameTransmission")));
    }
}

QRadioButton* CarClassDialog::option(int number) const
{
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        // The lookup relies on m_options having been built in the same order as options().
        if (m_choice.options()[i].number == number) {
            return m_options[i];
        }
    }
    return nullptr;
}

void QtCarClassPicker::pickCarClass(CarClassChoice& choice)
{
    CarClassDialog dialog(choice, m_gamePath, m_language, m_parent);
    // exec's result is ignored, and callers read the outcome from the choice.
    dialog.exec();
}

} // namespace pb
