#pragma once

#include <array>

#include <QDialog>

#include "app/FieldOfViewModel.h"

class QLineEdit;

namespace pb {

class LeaveChecks;
class Prompter;

// The camera field-of-view editor of the chosen pack car: one box per camera with its default
// button, checked when the focus leaves it. Save stores the pending values; the close box stores
// nothing.
class FieldOfViewDialog final : public QDialog
{
    Q_OBJECT

public:
    // gamePath and language give the captions.
    FieldOfViewDialog(FieldOfViewModel model, Prompter& prompter, const QString& gamePath,
                      const QString& language, QWidget* parent = nullptr);
    ~FieldOfViewDialog() override;

    const FieldOfViewModel& model() const { return m_model; }

private:
    void ApplyLanguage(const QString& gamePath, const QString& language);
    void cmdSave_Click();

    FieldOfViewModel m_model;
    Prompter& m_prompter;
    LeaveChecks* m_checks = nullptr;
    std::array<QLineEdit*, kCameraSections.size()> m_boxes{};
};

} // namespace pb
