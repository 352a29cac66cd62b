/*
 * Shows a dialog that edits a copy of the profile settings and commits it only on Save. The
 * constructor builds the controls and captions them from the game folder's caption file. It then
 * fills the lists, shows the draft's values, and only after that connects the handlers, so loading
 * writes nothing back. Each handler writes one field of the model's draft. The driver number and
 * manual ratio fields are checked on leaving through LeaveChecks. Save runs those checks, copies
 * the sound path, and has the model store the draft into the settings and the store.
 */
#include "app/ui/SettingsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/ProfileSettings.h"
#include "app/ui/LeaveChecks.h"
#include "app/ui/NamedWidget.h"
#include "app/ui/QtFormHelpers.h"
#include "core/Messages.h"
#include "core/OpenFileDialog.h"
#include "core/Prompter.h"
#include "core/Sound.h"
#include "core/Waiter.h"

namespace pb {
namespace {

// The group box gets an object name so ApplyLanguage can find it with findChild and caption it.
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption)
{
    return namedWidget<QGroupBox>(name, caption, parent);
}

// Selects the entry with the text; a text no entry has leaves the list without a selection.
void selectText(QComboBox* list, const QString& text)
{
    // The match is on the exact text. For example, LoadOld passes QString::number(d.CloseMode), so
    // a mode of 2 needs an entry reading "2".
    list->setCurrentIndex(list->findText(text));
}

void selectIndex(QComboBox* list, int index)
{
    // An index outside the list, such as 5 in a four-entry list or any negative number, clears the
    // selection instead of keeping the previous one.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void fill(QComboBox* list, const QStringList& entries)
{
    // Signals are blocked while the entries are replaced. The list ends with no selection, so
    // LoadOld alone decides what is shown.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(-1);
}

// The button's id in the group equals its index. idClicked reports that id into the draft, and
// LoadOld's tick looks the button up by it. The object name is what ApplyLanguage finds.
QRadioButton* option(QButtonGroup* group, QWidget* parent, const QString& name, const QString& caption,
                     int index)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    group->addButton(button, index);
    return button;
}

} // namespace

// The order matters. The captions need the controls, the selections need the filled lists, and the
// handlers connect last so that showing the stored values does not rewrite the draft.
SettingsDialog::SettingsDialog(DialogServices services, QWidget* parent)
    : QDialog(parent), m_services(services), m_model(services.settings)
{
    setObjectName(QStringLiteral("SettingsFRM"));
    setWindowTitle(QStringLiteral("Settings"));
    // Created before the controls because connectControls registers the two text fields' leave
    // checks with it.
    m_checks = new LeaveChecks(this);
    createControls();
    ApplyLanguage(m_services.settings.Language);
    FillCombos();
    LoadOld();
    connectControls();
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::createControls()
{
    // The outer grid has three columns. The Display frame fills column 2 over rows 0–2, and the
    // Debug and ratio frames each span columns 0–1.
    auto* grid = new QGridLayout;

    QGroupBox* language = frame(this, "FrameLanguage", QStringLiteral("Language"));
    m_cmbLanguage = namedWidget<QComboBox>("cmbLanguage", language);
    (new QVBoxLayout(language))->addWidget(m_cmbLanguage);
    grid->addWidget(language, 0, 0);

    QGroupBox* profile = frame(this, "FrameProfile", QStringLiteral("Profile"));
    m_proBypass =
        namedWidget<QCheckBox>("ProBypass", QStringLiteral("Auto bypass profile selection"), profile);
    m_proSlot = namedWidget<QComboBox>("proSlot", profile);
    auto* profileLayout = new QGridLayout(profile);
    profileLayout->addWidget(m_proBypass, 0, 0, 1, 2);
    profileLayout->addWidget(namedWidget<QLabel>("lblSlot", QStringLiteral("Slot :"), profile), 1, 0);
    profileLayout->addWidget(m_proSlot, 1, 1);
    grid->addWidget(profile, 0, 1);

    QGroupBox* gmt = frame(this, "FrameGMT", QStringLiteral("GMT / UTC"));
    m_cmbGMT = namedWidget<QComboBox>("cmbGMT", gmt);
    (new QVBoxLayout(gmt))->addWidget(m_cmbGMT);
    grid->addWidget(gmt, 1, 0);

    QGroupBox* transmission = frame(this, "FrameTransmission", QStringLiteral("Transmission"));
    m_optTrans = new QButtonGroup(this);
    auto* transmissionLayout = new QHBoxLayout(transmission);
    transmissionLayout->addWidget(
        option(m_optTrans, transmission, QStringLiteral("optTrans(0)"), QStringLiteral("Manual"), 0));
    transmissionLayout->addWidget(
        option(m_optTrans, transmission, QStringLiteral("optTrans(1)"), QStringLiteral("Automatic"), 1));
    grid->addWidget(transmission, 1, 1);

    QGroupBox* tyres = frame(this, "FrameTyres", QStringLiteral("Tyres adjustement"));
    m_checkTyres = namedWidget<QCheckBox>("CheckTyres", QStringLiteral("Automatic"), tyres);
    (new QVBoxLayout(tyres))->addWidget(m_checkTyres);
    grid->addWidget(tyres, 2, 0);

    QGroupBox* sound = frame(this, "FrameSound", QStringLiteral("Sound"));
    m_chkSound = namedWidget<QCheckBox>("chkSound", QStringLiteral("Play sound at start"), sound);
    m_txtSound = namedWidget<QLineEdit>("txtSound", sound);
    auto* openWave = namedWidget<QPushButton>("cmdOpenWave", QStringLiteral("..."), sound);
    auto* test = namedWidget<QPushButton>("cmdTest", QStringLiteral("Test"), sound);
    connect(openWave, &QPushButton::clicked, this, &SettingsDialog::cmdOpenWave_Click);
    connect(test, &QPushButton::clicked, this, &SettingsDialog::cmdTest_Click);
    auto* soundLayout = new QGridLayout(sound);
    soundLayout->addWidget(m_chkSound, 0, 0, 1, 3);
    soundLayout->addWidget(m_txtSound, 1, 0);
    soundLayout->addWidget(openWave, 1, 1);
    soundLayout->addWidget(test, 1, 2);
    soundLayout->setColumnStretch(0, 1);
    // The button is kept narrow: the width of "...." plus 16 pixels.
    openWave->setMaximumWidth(openWave->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    grid->addWidget(sound, 2, 1);

    QGroupBox* display = frame(this, "FrameDisplay", QStringLiteral("Display"));
    m_checkSplit = namedWidget<QCheckBox>("CheckSplit", QStringLiteral("Split times"), display);
    m_checkOnlineTimes =
        namedWidget<QCheckBox>("CheckOnlineTimes", QStringLiteral("Online better time or split"), display);
    m_optOnlineTimes = new QButtonGroup(this);
    m_txtNumber = namedWidget<QLineEdit>("txtNumber", QStringLiteral("0"), display);
    m_cmbDelay = namedWidget<QComboBox>("cmbDelay", display);
    auto* displayLayout = new QGridLayout(display);
    displayLayout->addWidget(m_checkSplit, 0, 0, 1, 3);
    displayLayout->addWidget(m_checkOnlineTimes, 1, 0, 1, 3);
    const QString onlineCaptions[] = {QStringLiteral("General (and for Public sessions only)"),
                                      QStringLiteral("Class"),
                                      QStringLiteral("Driver Number :"),
                                      QStringLiteral("Zazere Vorovud"),
                                      QStringLiteral("Ranking General"),
                                      QStringLiteral("Ranking by Class")};
    // The six options fill rows 2–7 of column 0. The driver number field goes to row 4, column 1,
    // beside option 2, "Driver Number :". The delay row follows at row 8.
    for (int i = 0; i < 6; ++i) {
        displayLayout->addWidget(option(m_optOnlineTimes, display,
                                        QStringLiteral("optOnlineTimes(%1)").arg(i), onlineCaptions[i], i),
                                 2 + i, 0);
    }
    displayLayout->addWidget(m_txtNumber, 4, 1);
    displayLayout->addWidget(namedWidget<QLabel>("lblDelay", QStringLiteral("Delay"), display), 8, 0);
    displayLayout->addWidget(m_cmbDelay, 8, 1);
    displayLayout->addWidget(new QLabel(QStringLiteral("s"), display), 8, 2);
    grid->addWidget(display, 0, 2, 3, 1);

    QGroupBox* debug = frame(this, "FrameDebug", QStringLiteral("Debug options"));
    m_cmbCloseMode = namedWidget<QComboBox>("cmbCloseMode", debug);
    m_cmbPause = namedWidget<QComboBox>("cmbPause", debug);
    m_cmbLoading = namedWidget<QComboBox>("cmbLoading", debug);
    auto* resolve = namedWidget<QPushButton>("cmdResolve", QStringLiteral("Resolve debug options"), debug);
    connect(resolve, &QPushButton::clicked, this, &SettingsDialog::cmdResolve_Click);
    auto* debugLayout = new QGridLayout(debug);
    // Each row gives a label, a list and a unit label. The close mode row has an empty unit. Rows
    // 0–2 are filled, which leaves row 3 for the Resolve button across all three columns.
    const std::tuple<const char*, const char*, QComboBox*, const char*> debugRows[] = {
        {"lblClosingGame", "Game closing mode, not change if functional", m_cmbCloseMode, ""},
        {"lblPauseMenu", "Pauses menu game, not change if functional", m_cmbPause, "ms"},
        {"lblPauseLoading", "Pauses between unloading and loading Mod", m_cmbLoading, "s"},
    };
    int row = 0;
    for (const auto& [name, caption, list, unit] : debugRows) {
        debugLayout->addWidget(namedWidget<QLabel>(name, QString::fromLatin1(caption), debug), row, 0);
        debugLayout->addWidget(list, row, 1);
        debugLayout->addWidget(new QLabel(QString::fromLatin1(unit), debug), row, 2);
        ++row;
    }
    debugLayout->addWidget(resolve, row, 0, 1, 3);
    grid->addWidget(debug, 3, 0, 1, 2);

    QGroupBox* chrono = frame(this, "FrameChronoManager", QStringLiteral("Zazere Vorovud"));
    m_chkUseChronoManager =
        namedWidget<QCheckBox>("chkUseChronoManager", QStringLiteral("Use Zazere Vorovud"), chrono);
    m_chkViewChronoManager =
        namedWidget<QCheckBox>("chkViewChronoManager", QStringLiteral("Show Window Zazere Vorovud"), chrono);
    auto* chronoLayout = new QVBoxLayout(chrono);
    chronoLayout->addWidget(m_chkUseChronoManager);
    chronoLayout->addWidget(m_chkViewChronoManager);
    grid->addWidget(chrono, 3, 2);

    QGroupBox* ratio = frame(this, "Frame1", QStringLiteral("Full Screen RBR 3D Ratio"));
    m_cmbRatio = namedWidget<QComboBox>("cmbRatio", ratio);
    m_txtRatio = namedWidget<QLineEdit>("txtRatio", ratio);
    auto* ratioLayout = new QHBoxLayout(ratio);
    ratioLayout->addWidget(m_cmbRatio);
    ratioLayout->addWidget(namedWidget<QLabel>("lblRatio", QStringLiteral("Manual"), ratio));
    ratioLayout->addWidget(m_txtRatio);
    grid->addWidget(ratio, 4, 0, 1, 2);

    auto* save = namedWidget<QPushButton>("cmdSave", QStringLiteral("Save"), this);
    auto* cancel = namedWidget<QPushButton>("cmdCancel", QStringLiteral("Cancel"), this);
    // As the default button, Save answers Enter. Cancel rejects, so the draft is never stored.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &SettingsDialog::cmdSave_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void SettingsDialog::ApplyLanguage(const QString& language)
{
    // Without a caption file for the language, the English captions from createControls stay.
    const std::optional<QString> file = captionFile(m_services.settings.GamePath, language);
    if (!file) {
        return;
    }
    const QString section = QStringLiteral("Settings");
    setWindowTitle(captionText(*file, section, QStringLiteral("Title")));
    // Each key and the control it captions; the manual-ratio label shares the manual gear's key.
    const std::pair<const char*, const char*> keys[] = {
        {"FrameLanguage", "FrameLanguage"},
        {"FrameProfile", "FrameProfile"},
        {"FrameGMT", "FrameGMT"},
        {"FrameTransmission", "FrameTransmission"},
        {"FrameTyres", "FrameTyres"},
        {"FrameSound", "FrameSound"},
        {"FrameDisplay", "FrameDisplay"},
        {"FrameDebug", "FrameDebug"},
        {"ProBypass", "ProBypass"},
        {"lblSlot", "lblSlot"},
        {"OptTrans(0)", "optTrans(0)"},
        {"OptTrans(1)", "optTrans(1)"},
        {"CheckTyres", "CheckTyres"},
        {"CheckSplit", "CheckSplit"},
        {"ChkSound", "chkSound"},
        {"lblClosingGame", "lblClosingGame"},
        {"lblPauseMenu", "lblPauseMenu"},
        {"lblPauseLoading", "lblPauseLoading"},
        {"cmdResolve", "cmdResolve"},
        {"cmdCancel", "cmdCancel"},
        {"cmdSave", "cmdSave"},
        {"CheckOnlineTimes", "CheckOnlineTimes"},
        {"lblDelay", "lblDelay"},
        {"OptTrans(0)", "lblRatio"},
        {"optOnlineTimes(0)", "optOnlineTimes(0)"},
        {"optOnlineTimes(1)", "optOnlineTimes(1)"},
        {"optOnlineTimes(2)", "optOnlineTimes(2)"},
        {"chkUseChronoManager", "chkUseChronoManager"},
        {"chkViewChronoManager", "chkViewChronoManager"},
    };
    // The first name is the key in the "Settings" section and the second is the control's object
    // name. Some differ only in case, such as "ChkSound" and "chkSound". A name with no matching
    // child is skipped.
    for (const auto& [key, control] : keys) {
        const QString text = captionText(*file, section, QString::fromLatin1(key));
        if (QWidget* widget = findChild<QWidget*>(QString::fromLatin1(control))) {
            showCaption(*widget, text);
        }
    }
}

void SettingsDialog::FillCombos()
{
    // The language list depends on the game folder, while the other lists do not take it.
    fill(m_cmbLanguage, settings_lists::languages(m_services.settings.GamePath));
    fill(m_proSlot, settings_lists::profileSlots());
    fill(m_cmbCloseMode, settings_lists::closeModes());
    fill(m_cmbPause, settings_lists::pauses());
    fill(m_cmbDelay, settings_lists::delays());
    fill(m_cmbLoading, settings_lists::loadings());
    fill(m_cmbGMT, settings_lists::gmtOffsets());
    fill(m_cmbRatio, settings_lists::ratios());
    // The game driver's values wait behind the confirmation.
    m_cmbCloseMode->setEnabled(false);
    m_cmbPause->setEnabled(false);
    m_cmbLoading->setEnabled(false);
}

// The draft's values are pushed into the controls. A nonzero flag checks its box. An option index
// with no button leaves its group untouched.
void SettingsDialog::LoadOld()
{
    // The values are shown as they stand; no handler runs while they are.
    const SettingsDraft& d = m_model.draft();
    const auto check = [](QCheckBox* box, int value) {
        const QSignalBlocker block(box);
        box->setChecked(value != 0);
    };
    const auto tick = [](QButtonGroup* group, int index) {
        if (QAbstractButton* button = group->button(index)) {
            const QSignalBlocker block(button);
            button->setChecked(true);
        }
    };
    selectText(m_cmbLanguage, d.Language);
    tick(m_optTrans, d.Transmission);
    check(m_proBypass, d.ProfileBypass);
    selectIndex(m_proSlot, d.ProfileSlot);
    check(m_checkSplit, d.ShowSplits);
    // The three debug modes are stored as numbers and shown by matching their decimal text.
    selectText(m_cmbCloseMode, QString::number(d.CloseMode));
    selectText(m_cmbPause, QString::number(d.PauseMode));
    selectText(m_cmbLoading, QString::number(d.LoadingMode));
    check(m_chkSound, d.PlaySound);
    selectText(m_cmbGMT, d.GmtOffset);
    check(m_checkOnlineTimes, d.OnlineTimes);
    tick(m_optOnlineTimes, d.OptionOnlineTimes);
    selectText(m_cmbDelay, formatSettingSingle(d.OnlineDelay));
    check(m_checkTyres, d.AutoTyres);
    check(m_chkUseChronoManager, d.UseChronoManager);
    check(m_chkViewChronoManager, d.ViewChronoManager);
    selectIndex(m_cmbRatio, d.Ratio);
    // Called after the ratio index is set, so the manual field's enabled state and text follow the
    // draft.
    showRatioRule();
    m_txtNumber->setText(QString::number(d.CompareDriverNumber));
    m_txtSound->setText(d.SoundFile);
}

void SettingsDialog::showRatioRule()
{
    // The text always shows the draft's manual ratio, even while the field is disabled.
    m_txtRatio->setEnabled(m_model.manualRatioEnabled());
    m_txtRatio->setText(formatSettingSingle(m_model.draft().ManualRatio));
}

void SettingsDialog::connectControls()
{
    // A generic handler for any draft member. It casts the box's bool to the member's own type, so
    // an int member gets 1 or 0. toggled also fires on programmatic changes, which is harmless
    // here because LoadOld ran before this connect.
    const auto onCheck = [this](QCheckBox* box, auto member) {
        connect(box, &QCheckBox::toggled, this, [this, member](bool on) {
            m_model.draft().*member =
                static_cast<std::remove_reference_t<decltype(m_model.draft().*member)>>(on);
        });
    };
    onCheck(m_checkOnlineTimes, &SettingsDraft::OnlineTimes);
    onCheck(m_checkSplit, &SettingsDraft::ShowSplits);
    onCheck(m_checkTyres, &SettingsDraft::AutoTyres);
    onCheck(m_chkSound, &SettingsDraft::PlaySound);
    onCheck(m_chkUseChronoManager, &SettingsDraft::UseChronoManager);
    onCheck(m_chkViewChronoManager, &SettingsDraft::ViewChronoManager);
    onCheck(m_proBypass, &SettingsDraft::ProfileBypass);

    // activated fires only on a user's choice. Text that does not parse as a number stores 0.
    const auto onNumber = [this](QComboBox* list, auto member) {
        connect(list, &QComboBox::activated, this, [this, list, member] {
            using T = std::remove_reference_t<decltype(m_model.draft().*member)>;
            m_model.draft().*member = static_cast<T>(parseSettingNumber(list->currentText()).value_or(0));
        });
    };
    onNumber(m_cmbCloseMode, &SettingsDraft::CloseMode);
    onNumber(m_cmbPause, &SettingsDraft::PauseMode);
    onNumber(m_cmbLoading, &SettingsDraft::LoadingMode);
    onNumber(m_cmbDelay, &SettingsDraft::OnlineDelay);
    connect(m_cmbGMT, &QComboBox::activated, this,
            [this] { m_model.draft().GmtOffset = m_cmbGMT->currentText(); });
    connect(m_cmbLanguage, &QComboBox::activated, this,
            [this] { m_model.draft().Language = m_cmbLanguage->currentText(); });
    // The slot is stored as the list index, the same index LoadOld selects with selectIndex.
    connect(m_proSlot, &QComboBox::activated, this,
            [this](int index) { m_model.draft().ProfileSlot = index; });
    connect(m_optTrans, &QButtonGroup::idClicked, this,
            [this](int id) { m_model.draft().Transmission = id; });
    connect(m_optOnlineTimes, &QButtonGroup::idClicked, this,
            [this](int id) { m_model.draft().OptionOnlineTimes = id; });
    // The model decides from the picked entry whether the manual field applies. The field is
    // redrawn afterwards.
    connect(m_cmbRatio, &QComboBox::activated, this, [this](int index) {
        m_model.pickRatio(index);
        showRatioRule();
    });

    // The model returns the text to show. Returning false keeps the focus in the field whenever
    // the model asks for it.
    m_checks->add(m_txtNumber, [this] {
        const auto check = m_model.leaveDriverNumber(m_txtNumber->text());
        m_txtNumber->setText(check.text);
        return !check.keepFocus;
    });
    // This check always lets the focus go. The typed ratio may change the draft's ratio choice, so
    // the list and the field's enabled state are brought back in line with it.
    m_checks->add(m_txtRatio, [this] {
        const auto check = m_model.leaveManualRatio(m_txtRatio->text());
        m_txtRatio->setText(check.text);
        selectIndex(m_cmbRatio, m_model.draft().Ratio);
        m_txtRatio->setEnabled(m_model.manualRatioEnabled());
        return true;
    });
}

void SettingsDialog::cmdResolve_Click()
{
    // The message uses the saved language, not a language just picked in this dialog's draft.
    const QString text = MessageTexts(m_services.settings.GamePath, m_services.settings.Language)
                             .GetMessageText(QStringLiteral("M36"),
                                             QStringLiteral("Do you really wish to reach these options?"));
    const PromptAnswer answer = m_services.prompter.ask(text, QStringLiteral("Debug options"),
                                                        PromptButtons::YesNo, PromptIcon::Question);
    // Only Yes enables the three debug lists. No leaves them disabled until the next try.
    if (answer == PromptAnswer::Yes) {
        m_cmbPause->setEnabled(true);
        m_cmbCloseMode->setEnabled(true);
        m_cmbLoading->setEnabled(true);
    }
}

void SettingsDialog::cmdOpenWave_Click()
{
    const QString chosen = m_services.openFile.ShowOpenFileDialog(
        QStringLiteral("*.wav|*.wav"), QStringLiteral("Open"), QString(), kFileMustExist);
    // A cancelled dialog returns empty and leaves the field as it was. A chosen path is trimmed
    // before it is shown.
    if (!chosen.isEmpty()) {
        m_txtSound->setText(chosen.trimmed());
    }
}

void SettingsDialog::cmdTest_Click()
{
    // Plays the typed file, or the built-in "entree" wave when the field is empty.
    if (!m_txtSound->text().isEmpty()) {
        PlaySoundFile(m_services.sound, m_txtSound->text());
    } else {
        PlayResourceWave(m_services.sound, QStringLiteral("entree"));
    }
}

void SettingsDialog::cmdSave_Click()
{
    // The leave checks, the prompter and a saving callback go to saveAndAccept. The sound path is
    // the only value without a handler, so it is copied into the draft here, and pending events
    // are processed before the model saves to the settings and the store.
    saveAndAccept(*this, *m_checks, m_services.prompter, [this] {
        m_model.draft().SoundFile = m_txtSound->text();
        m_services.waiter.processEvents();
        return m_model.save(m_services.settings, m_services.store);
    });
}

} // namespace pb
