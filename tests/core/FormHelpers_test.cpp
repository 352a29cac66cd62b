#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/OpenFileDialog.h"
#include "core/PatternValidation.h"
#include "fakes/FakePrompter.h"

using namespace pb;

TEST(ValidatePattern, AcceptsMatchesAndShowsTheMessageOtherwise)
{
    const QString signUp = QStringLiteral("^[a-zA-Z0-9\\s-_.]+$");
    const struct
    {
        QString pattern;
        const char* text;
        bool valid;
    } cases[] = {
        {QStringLiteral("^[0-9.]+$"), "1.5", true},
        {QStringLiteral("^[0-9.]+$"), "1,5", false},
        {QStringLiteral("^[a-z]+$"), "ABC", true}, // letter case is ignored
        // The sign-up pattern's hyphen is a character, not a range from blanks to "_".
        {signUp, "Jean-Luc M_2.0", true},
        {signUp, "Jean+Luc", false},
        {signUp, "Jean/Luc", false},
        {QStringLiteral("^[\\w-]+$"), "a-b", true},
        {QStringLiteral("^[\\d-]+$"), "12-34", true},
        {QStringLiteral("^[a-c]+$"), "b", true}, // plain ranges keep working
        {QStringLiteral("^[a-c]+$"), "-", false},
    };
    for (const auto& c : cases) {
        testkit::FakePrompter prompter;
        EXPECT_EQ(
            ValidatePattern(prompter, c.pattern, QString::fromUtf8(c.text), QStringLiteral("Bad value")),
            c.valid)
            << c.pattern.toStdString() << " on " << c.text;
        ASSERT_EQ(prompter.prompts().size(), c.valid ? 0u : 1u);
        if (!c.valid) {
            EXPECT_EQ(prompter.prompts()[0].text, QStringLiteral("Bad value"));
            EXPECT_EQ(prompter.prompts()[0].buttons, PromptButtons::Ok);
        }
    }
    // Why the rewrite exists: the engine refuses the class as written.
    EXPECT_FALSE(QRegularExpression(signUp).isValid());
    EXPECT_EQ(literalHyphenPattern(QStringLiteral("[\\s-]-[a\\-z]")), QStringLiteral("[\\s-]-[a\\-z]"));
    // A "]" first in a class is one of its members, so the class goes on past it.
    EXPECT_EQ(literalHyphenPattern(QStringLiteral("[]\\s-_]")), QStringLiteral("[]\\s\\-_]"));
}

namespace {
class ScriptedChooser final : public FileChooser
{
public:
    QString chooseFileToOpen(const OpenFileRequest& request) override
    {
        requests.push_back(request);
        return answer;
    }
    std::vector<OpenFileRequest> requests;
    QString answer;
};
} // namespace

TEST(OpenFileDialog, RemembersTheLastInitialFolderAndConvertsTheFilter)
{
    ScriptedChooser chooser;
    OpenFileDialog dialog(chooser);
    chooser.answer = QStringLiteral("  /home/driver/Sounds/go.wav ");
    EXPECT_EQ(dialog.ShowOpenFileDialog(QStringLiteral("*.wav|*.wav"), QStringLiteral("Open"),
                                        QStringLiteral("/home/driver/Sounds"), kFileMustExist),
              QStringLiteral("/home/driver/Sounds/go.wav"));
    chooser.answer.clear(); // cancelled
    EXPECT_EQ(dialog.ShowOpenFileDialog(QStringLiteral("Sounds|*.wav;*.ogg|All|*.*|"), QStringLiteral("Open"),
                                        QStringLiteral("   "), 0),
              QString());

    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[0].nameFilters, QStringList{QStringLiteral("*.wav (*.wav)")});
    EXPECT_TRUE(chooser.requests[0].fileMustExist);
    EXPECT_EQ(chooser.requests[1].initialFolder, QStringLiteral("/home/driver/Sounds"));
    EXPECT_EQ(chooser.requests[1].nameFilters,
              (QStringList{QStringLiteral("Sounds (*.wav *.ogg)"), QStringLiteral("All (*.*)")}));
    EXPECT_FALSE(chooser.requests[1].fileMustExist);
}
