/*
 * Builds the game-ini editor for two sets of graphics values from the kRows table: a resolution
 * box or a low/medium/high list per value, each with a default button. Each control is tied to the
 * GameIniModel: leaving it hands its text to the model, its default button shows the model's
 * restored default, and Copy puts the first set into the second. The three check boxes mirror the
 * profile's flags, and turning the manage box off clears the other two. Captions from the game's
 * caption file replace the built-in texts by object name once every control exists.
 */
#include "app/ui/GameIniDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/ProfileSettings.h"
#include "app/ui/LeaveChecks.h"
#include "app/ui/NamedWidget.h"
#include "app/ui/QtFormHelpers.h"
#include "core/Messages.h"
#include "core/Prompter.h"

namespace pb {
namespace {

// Per value: its control, its default button and its label (element 0 or 1 of the label arrays).
struct ValueControls
{
    GraphicsValue value;
    const char* control;
    const char* button;
    // labelKey with labelElement forms the label's object name, such as lblXRes(1). The caption
    // lookup uses labelKey alone, so the same label of both sets shares one caption.
    const char* labelKey;
    int labelElement;
    const char* caption;
};
// The first set's four rows come before the second's. createControls puts the "V" separator row
// just before XRes2, so the second set must start with it.
constexpr ValueControls kRows[] = {
    {GraphicsValue::XRes, "txtXRes", "cmdXres", "lblXRes", 0, "Xres (width)"},
    {GraphicsValue::YRes, "txtYRes", "cmdYRes", "lblYRes", 0, "YRes (height)"},
    {GraphicsValue::ParticleQuality, "cmbParticle", "cmdParticle", "lblParticle", 0, "ParticleQuality"},
    {GraphicsValue::RenderQuality, "cmbRender", "cmdRender", "lblRender", 0, "RenderQuality"},
    {GraphicsValue::XRes2, "txtXRes2", "cmdXres2", "lblXRes", 1, "Xres (width)"},
    {GraphicsValue::YRes2, "txtYRes2", "cmdYRes2", "lblYRes", 1, "YRes (height)"},
    {GraphicsValue::ParticleQuality2, "cmbParticle2", "cmdParticle2", "lblParticle", 1, "ParticleQuality"},
    {GraphicsValue::RenderQuality2, "cmbRender2", "cmdRender2", "lblRender", 1, "RenderQuality"},
};

// For example, lblParticle with element 1 gives "lblParticle(1)".
QString labelName(const ValueControls& row)
{
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(row.labelKey)).arg(row.labelElement);
}

} // namespace

GameIniDialog::GameIniDialog(GameIniModel model, ProfileSettings& settings, Prompter& prompter,
                             QWidget* parent)
    : QDialog(parent), m_model(std::move(model)), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("RBRinitialisation"));
    setWindowTitle(QStringLiteral("RBR ini"));
    m_checks = new LeaveChecks(this);
    createControls();
    ApplyLanguage(m_settings.GamePath, m_settings.Language);
    // The flags as they stand; the model has already turned the second set off when unmanaged.
    for (const auto& [box, flag] :
         {std::pair{m_night, m_settings.NightIni}, std::pair{m_btb, m_settings.BtbIni},
          std::pair{m_manage, m_settings.ManageGameIni}}) {
        const QSignalBlocker block(box);
        // The settings keep the flags as numbers; any non-zero value checks the box.
        box->setChecked(flag != 0);
    }
    connect(m_night, &QCheckBox::toggled, this, [this](bool on) { m_model.setNightIni(on); });
    connect(m_btb, &QCheckBox::toggled, this, [this](bool on) { m_model.setBtbIni(on); });
    // Unticking the manage box unticks both others, and their own toggled handlers, connected just
    // above, then turn those flags off in the model too.
    connect(m_manage, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setManageGameIni(on);
        if (!on) {
            m_night->setChecked(false);
            m_btb->setChecked(false);
        }
    });
}

GameIniDialog::~GameIniDialog() = default;

void GameIniDialog::createControls()
{
    m_manage =
        namedWidget<QCheckBox>("chkRichardBurnsRallyINI", QStringLiteral("RichardBurnsRally.ini"), this);
    m_night = namedWidget<QCheckBox>("chkNightModConfig", QStringLiteral("Night Mod Configuration"), this);
    m_btb = namedWidget<QCheckBox>("chkBTBConfig", QStringLiteral("BTB Stages"), this);

    auto* grid = new QGridLayout;
    int row = 0;
    for (const ValueControls& r : kRows) {
        const bool second = r.labelElement == 1;
        // The "V" label sits in the control column on a row of its own, between the two sets.
        if (second && r.value == GraphicsValue::XRes2) {
            grid->addWidget(new QLabel(QStringLiteral("V"), this), row++, 1);
        }
        grid->addWidget(new QLabel(QString::fromLatin1(r.caption), this), row, 0);
        // The label just added at (row, 0) gets the name that ApplyLanguage looks for.
        grid->itemAtPosition(row, 0)->widget()->setObjectName(labelName(r));
        QWidget* widget = nullptr;
        const GraphicsValue v = r.value;
        const QString loaded = m_model.value(v).loaded;
        if (isResolution(v)) {
            auto* box = namedWidget<QLineEdit>(r.control, loaded, this);
            // The model's leaveResolution result is the check's result.
            m_checks->add(box, [this, v, box] { return m_model.leaveResolution(v, box->text()); });
            widget = box;
        } else {
            auto* list = namedWidget<QComboBox>(r.control, this);
            list->addItems({QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")});
            // A loaded text that is none of the three makes findText return -1, which leaves the
            // list with no current item.
            list->setCurrentIndex(list->findText(loaded));
            // A quality list's check always returns true, after passing the shown text to the
            // model.
            m_checks->add(list, [this, v, list] {
                m_model.leaveQuality(v, list->currentText());
                return true;
            });
            widget = list;
        }
        // Kept by the value's number, so the default buttons, controlText and Copy can find the
        // control by its GraphicsValue.
        m_controls[static_cast<std::size_t>(v)] = widget;
        grid->addWidget(widget, row, 1);
        auto* button = namedWidget<QPushButton>(r.button, QStringLiteral("default"), this);
        // The tooltip shows the default value before the button is pressed.
        button->setToolTip(graphicsDefault(v));
        connect(button, &QPushButton::clicked, this, [this, v] {
            const QString shown = m_model.restoreDefault(v);
            // The control's kind decides how the restored default is shown: as text in a box, or
            // as the matching item in a list.
            if (auto* box = qobject_cast<QLineEdit*>(control(v))) {
                box->setText(shown);
            } else if (auto* list = qobject_cast<QComboBox*>(control(v))) {
                list->setCurrentIndex(list->findText(shown));
            }
        });
        grid->addWidget(button, row, 2);
        ++row;
    }
    auto* copy = namedWidget<QPushButton>("cmdCopy", QStringLiteral("Copy"), this);
    auto* save = namedWidget<QPushButton>("cmdSave", QStringLiteral("Save"), this);
    connect(copy, &QPushButton::clicked, this, &GameIniDialog::cmdCopy_Click);
    connect(save, &QPushButton::clicked, this, &GameIniDialog::cmdSave_Click);
    // A second "V" sits in the row after the last value, beside the Copy button.
    grid->addWidget(new QLabel(QStringLiteral("V"), this), row, 1);
    grid->addWidget(copy, row, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_manage);
    layout->addLayout(grid);
    layout->addWidget(m_night);
    layout->addWidget(m_btb);
    layout->addWidget(save, 0, Qt::AlignRight);
}

void GameIniDialog::ApplyLanguage(const QString& gamePath, const QString& language)
{
    const std::optional<QString> file = captionFile(gamePath, language);
    if (!file) {
        return;
    }
    const QString section = QStringLiteral("RBRini");
    const auto caption = [&](const char* key) {
        return captionText(*file, section, QString::fromLatin1(key));
    };
    m_manage->setText(caption("chkRichardBurnsRallyINI"));
    for (const ValueControls& r : kRows) {
        // Both sets' labels take the same caption through labelKey.
        showCaption(*findChild<QLabel*>(labelName(r)), caption(r.labelKey));
        findChild<QPushButton*>(QString::fromLatin1(r.button))->setText(caption("default"));
    }
    m_night->setText(caption("chkNightModConfig"));
    findChild<QPushButton*>(QStringLiteral("cmdCopy"))->setText(caption("cmdCopy"));
    findChild<QPushButton*>(QStringLiteral("cmdSave"))->setText(caption("cmdSave"));
}

QString GameIniDialog::controlText(GraphicsValue v) const
{
    if (auto* box = qobject_cast<QLineEdit*>(control(v))) {
        return box->text();
    }
    // Not a box means a quality list: createControls gives every value one or the other.
    return static_cast<QComboBox*>(control(v))->currentText();
}

void GameIniDialog::cmdCopy_Click()
{
    // The controls are copied first; the model is then told the second set's new texts, in the
    // order XRes2, YRes2, ParticleQuality2, RenderQuality2.
    static_cast<QLineEdit*>(control(GraphicsValue::XRes2))->setText(controlText(GraphicsValue::XRes));
    static_cast<QLineEdit*>(control(GraphicsValue::YRes2))->setText(controlText(GraphicsValue::YRes));
    for (const auto& [first, second] :
         {std::pair{GraphicsValue::ParticleQuality, GraphicsValue::ParticleQuality2},
          std::pair{GraphicsValue::RenderQuality, GraphicsValue::RenderQuality2}}) {
        // Copied by index, which picks the same item, since createControls fills every list with
        // the same three items in the same order.
        static_cast<QComboBox*>(control(second))
            ->setCurrentIndex(static_cast<QComboBox*>(control(first))->currentIndex());
    }
    m_model.copyFirstSet({controlText(GraphicsValue::XRes2), controlText(GraphicsValue::YRes2),
                          controlText(GraphicsValue::ParticleQuality2),
                          controlText(GraphicsValue::RenderQuality2)});
}

void GameIniDialog::cmdSave_Click()
{
    // Same save path as the field-of-view dialog: the dialog, its leave checks and the model's
    // save go to saveAndAccept.
    saveAndAccept(*this, *m_checks, m_prompter, [this] { return m_model.save(); });
}

} // namespace pb
