#pragma once

#include <QString>

namespace pb {

enum class PromptButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel
};
enum class PromptIcon
{
    None,
    Information,
    Exclamation,
    Critical,
    Question
};
enum class PromptAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
    Retry
};

// Message boxes and questions. Logic asks through this seam; the widget form shows a QMessageBox
// and tests script the answers and read what was asked.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // An empty title means the program's default title.
    virtual PromptAnswer ask(const QString& text, const QString& title, PromptButtons buttons,
                             PromptIcon icon) = 0;

    void tell(const QString& text, const QString& title = {}, PromptIcon icon = PromptIcon::None)
    {
        ask(text, title, PromptButtons::Ok, icon);
    }
};

// The program's default message-box title.
inline QString defaultPromptTitle()
{
    return QStringLiteral("Pitboard2010");
}

} // namespace pb
