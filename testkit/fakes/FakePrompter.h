#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "core/Prompter.h"

namespace pb::testkit {

// Records every message box and answers from a script (then with the first button's answer).
class FakePrompter final : public Prompter
{
public:
    struct Prompt
    {
        QString text;
        QString title;
        PromptButtons buttons;
        PromptIcon icon;
    };

    PromptAnswer ask(const QString& text, const QString& title, PromptButtons buttons,
                     PromptIcon icon) override
    {
        m_prompts.push_back({text, title, buttons, icon});
        if (m_whileAsking) {
            // What happens while a modal question is open (timers still fire).
            std::exchange(m_whileAsking, {})();
        }
        if (!m_answers.empty()) {
            const PromptAnswer answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        switch (buttons) {
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel:
            return PromptAnswer::Yes;
        case PromptButtons::RetryCancel:
            return PromptAnswer::Retry;
        default:
            return PromptAnswer::Ok;
        }
    }

    void answerNext(PromptAnswer answer) { m_answers.push_back(answer); }
    // Runs once, while the next question is open.
    void whileAsking(std::function<void()> action) { m_whileAsking = std::move(action); }
    const std::vector<Prompt>& prompts() const { return m_prompts; }
    void clear() { m_prompts.clear(); }

private:
    std::deque<PromptAnswer> m_answers;
    std::function<void()> m_whileAsking;
    std::vector<Prompt> m_prompts;
};

} // namespace pb::testkit
