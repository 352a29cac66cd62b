#pragma once

#include <array>

#include <QDialog>

#include "app/SettingsDialogModel.h"
#include "app/ui/DialogServices.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace pb {

class LeaveChecks;

// The settings dialog: every per-profile setting that no other window edits, on a working copy.
// Save copies what changed into the settings and writes the profile; Cancel and the close box
// write nothing.
class SettingsDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(DialogServices services, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    const SettingsDialogModel& model() const { return m_model; }

private:
    void createControls();
    void connectControls();
    void FillCombos();
    void LoadOld();
    void ApplyLanguage(const QString& language);
    void showRatioRule();
    void cmdResolve_Click();
    void cmdOpenWave_Click();
    void cmdTest_Click();
    void cmdSave_Click();

    DialogServices m_services;
    SettingsDialogModel m_model;
    LeaveChecks* m_checks = nullptr;

    QComboBox* m_cmbLanguage = nullptr;
    QCheckBox* m_proBypass = nullptr;
    QComboBox* m_proSlot = nullptr;
    QComboBox* m_cmbGMT = nullptr;
    QButtonGroup* m_optTrans = nullptr;
    QCheckBox* m_checkTyres = nullptr;
    QCheckBox* m_chkSound = nullptr;
    QLineEdit* m_txtSound = nullptr;
    QCheckBox* m_checkSplit = nullptr;
    QCheckBox* m_checkOnlineTimes = nullptr;
    QButtonGroup* m_optOnlineTimes = nullptr;
    QLineEdit* m_txtNumber = nullptr;
    QComboBox* m_cmbDelay = nullptr;
    QComboBox* m_cmbCloseMode = nullptr;
    QComboBox* m_cmbPause = nullptr;
    QComboBox* m_cmbLoading = nullptr;
    QCheckBox* m_chkUseChronoManager = nullptr;
    QCheckBox* m_chkViewChronoManager = nullptr;
    QComboBox* m_cmbRatio = nullptr;
    QLineEdit* m_txtRatio = nullptr;
};

} // namespace pb
