/*
 * Builds the field-of-view editor's rows from kCameraSections and kControls, and ties each row to
 * the model. The default button writes the model's restored default into its box. The leave check
 * hands the box's text to the model's leave() and shows any value it gives back. Captions from the
 * game's caption file replace the built-in texts afterwards, found by the object names set here.
 * Save hands the dialog, its leave checks and the model's save to saveAndAccept.
 */
#include "app/ui/FieldOfViewDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/LeaveChecks.h"
#include "app/ui/NamedWidget.h"
#include "app/ui/QtFormHelpers.h"
#include "core/Messages.h"
#include "core/Prompter.h"

namespace pb {
namespace {

// Per camera: the box, its default button and its label, in camera order.
struct CameraControls
{
    const char* box;
    const char* button;
    const char* label;
};
// Entry i must match kCameraSections[i]: the constructor loops over kCameraSections and reads
// kControls[i], so a shorter table would be read past its end.
constexpr CameraControls kControls[] = {
    {"txtBackseat", "cmdBackseat", "lblBackseat"}, {"txtBonnet", "cmdBonnet", "lblBonnet"},
    {"txtBonnet2", "cmdBonnet2", "lblBonnet2"},    {"txtExternal", "cmdExternal", "lblExternal"},
    {"txtInternal", "cmdInternal", "lblInternal"},
};

} // namespace

FieldOfViewDialog::FieldOfViewDialog(FieldOfViewModel model, Prompter& prompter, const QString& gamePath,
                                     const QString& language, QWidget* parent)
    : QDialog(parent), m_model(std::move(model)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("FieldOfView"));
    setWindowTitle(QStringLiteral("Field of View ") + m_model.carLabel());
    // Parented to the dialog, so it is deleted with the dialog.
    m_checks = new LeaveChecks(this);

    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < kCameraSections.size(); ++i) {
        const CameraControls& c = kControls[i];
        const int row = static_cast<int>(i);
        // The label starts with the section's own name; ApplyLanguage may replace it.
        grid->addWidget(namedWidget<QLabel>(c.label, QString::fromLatin1(kCameraSections[i]), this), row, 0);
        QLineEdit* box = namedWidget<QLineEdit>(c.box, m_model.camera(i).loaded, this);
        m_boxes[i] = box;
        grid->addWidget(box, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("[1.0 - 1.5]"), this), row, 2);
        auto* button = namedWidget<QPushButton>(c.button, QStringLiteral("default"), this);
        grid->addWidget(button, row, 3);
        // i is captured by value so each button fills its own box.
        connect(button, &QPushButton::clicked, this,
                [this, i] { m_boxes[i]->setText(m_model.restoreDefault(i)); });
        m_checks->add(box, [this, i] {
            // The check's result is whether the model gave back a value; that value also replaces
            // what the box shows.
            const std::optional<QString> shown = m_model.leave(i, m_boxes[i]->text());
            if (shown) {
                m_boxes[i]->setText(*shown);
            }
            return shown.has_value();
        });
    }
    auto* save = namedWidget<QPushButton>("cmdSave", QStringLiteral("Save"), this);
    connect(save, &QPushButton::clicked, this, &FieldOfViewDialog::cmdSave_Click);

    auto* layout = new QVBoxLayout(this);
    // The car and its pack as the pack configuration spells them.
    auto* car = namedWidget<QLabel>("lblCar", m_model.carLabel(), this);
    car->setTextFormat(Qt::PlainText);
    layout->addWidget(car);
    layout->addLayout(grid);
    layout->addWidget(save, 0, Qt::AlignRight);
    // Runs last: it finds the controls by object name, so they must all exist first.
    ApplyLanguage(gamePath, language);
}

FieldOfViewDialog::~FieldOfViewDialog() = default;

void FieldOfViewDialog::ApplyLanguage(const QString& gamePath, const QString& language)
{
    const std::optional<QString> file = captionFile(gamePath, language);
    // No caption file: the texts set in the constructor stay.
    if (!file) {
        return;
    }
    const QString section = QStringLiteral("FieldOfView");
    const QString defaultText = captionText(*file, section, QStringLiteral("default"));
    for (const CameraControls& c : kControls) {
        const QString label = QString::fromLatin1(c.label);
        // The findChild results are used unchecked, so every name in kControls needs a widget made
        // in the constructor.
        showCaption(*findChild<QLabel*>(label), captionText(*file, section, label));
        findChild<QPushButton*>(QString::fromLatin1(c.button))->setText(defaultText);
    }
    findChild<QPushButton*>(QStringLiteral("cmdSave"))
        ->setText(captionText(*file, section, QStringLiteral("cmdSave")));
}

void FieldOfViewDialog::cmdSave_Click()
{
    saveAndAccept(*this, *m_checks, m_prompter, [this] { return m_model.save(); });
}

} // namespace pb
