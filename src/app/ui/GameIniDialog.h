#pragma once

#include <array>

#include <QDialog>

#include "app/GameIniModel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace pb {

class LeaveChecks;
class Prompter;
struct ProfileSettings;

// The game graphics editor: whether the program manages the game file's graphics keys, the night
// and BTB second set, and the two sets of screen size and qualities. The flags act at once; Save
// stores the pending values; the close box stores nothing.
class GameIniDialog final : public QDialog
{
    Q_OBJECT

public:
    GameIniDialog(GameIniModel model, ProfileSettings& settings, Prompter& prompter,
                  QWidget* parent = nullptr);
    ~GameIniDialog() override;

    const GameIniModel& model() const { return m_model; }

private:
    void createControls();
    void ApplyLanguage(const QString& gamePath, const QString& language);
    QWidget* control(GraphicsValue v) const { return m_controls[static_cast<std::size_t>(v)]; }
    QString controlText(GraphicsValue v) const;
    void cmdCopy_Click();
    void cmdSave_Click();

    GameIniModel m_model;
    ProfileSettings& m_settings;
    Prompter& m_prompter;
    LeaveChecks* m_checks = nullptr;
    std::array<QWidget*, kGraphicsValueCount> m_controls{};
    QCheckBox* m_manage = nullptr;
    QCheckBox* m_night = nullptr;
    QCheckBox* m_btb = nullptr;
};

} // namespace pb
