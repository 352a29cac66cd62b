#include <sstream>

#include <gtest/gtest.h>

#include "LayerRules.h"

namespace {

using pb::layers::LayerRules;

std::vector<std::filesystem::path> widgetHeaderDirs()
{
    std::vector<std::filesystem::path> dirs;
    std::stringstream list(PB_WIDGET_HEADER_DIRS);
    std::string dir;
    while (std::getline(list, dir, '|')) {
        if (!dir.empty()) {
            dirs.emplace_back(dir);
        }
    }
    return dirs;
}

const LayerRules& rules()
{
    static const LayerRules instance(widgetHeaderDirs());
    return instance;
}

} // namespace

// The source tree keeps to the layer picture; each crossing is listed with its file and line.
TEST(LayerBoundaries, NoFileOfTheSourceTreeIncludesAcrossABoundary)
{
    const auto violations = rules().checkTree(PB_SOURCE_DIR "/src");
    for (const auto& v : violations) {
        ADD_FAILURE() << "src/" << v.file << ":" << v.line << ": " << v.include << " (" << v.reason << ")";
    }
    EXPECT_TRUE(violations.empty());
}

// What the rules catch, and what they let pass.
TEST(LayerBoundaries, RulesFollowTheLayerPicture)
{
    ASSERT_TRUE(rules().isWidgetHeader("QWidget")) << "the Qt Widgets headers were not found";
    struct Case
    {
        const char* file;
        const char* include;
        bool crosses;
    };
    const Case cases[] = {
        {"core/Ini.cpp", "#include \"prep/PackConfig.h\"", true},                 // a higher layer
        {"prep/ChoicePanel.cpp", "#include \"results/Records.h\"", true},         // a sibling
        {"results/Times.cpp", "#include \"prep/PackConfig.h\"", true},            // the other sibling
        {"rally/Run.cpp", "#include \"app/Main.h\"", true},                       // the top
        {"platform/GameProcess.h", "#include \"core/Result.h\"", true},           // platform sees only itself
        {"core/Folders.cpp", "#include \"../prep/PackConfig.h\"", true},          // out by a relative path
        {"prep/ChoicePanel.cpp", "#include \"prep/ui/ChoicePanelView.h\"", true}, // a form in logic
        {"prep/PackConfig.cpp", "#include <QWidget>", true},                      // a widget in logic
        {"core/Sound.cpp", "#include <QtWidgets/QLabel>", true},
        {"app/LoginFlow.cpp", "  #  include <QComboBox>", true},
        {"platform/linux/SettingsStoreLinux.cpp", "#include <QString>", true}, // Qt in a backend
        {"platform/Hex.h", "#include <qglobal.h>", true},
        {"main.cpp", "#include \"web/WebEngineBrowserPane.h\"", true}, // the module is loaded, not linked
        {"web/WebEngineBrowserPane.cpp", "#include \"prep/ChoicePanel.h\"", true},
        {"prep/ChoicePanel.cpp", "#include \"core/Ini.h\"", false},
        {"prep/ChoicePanel.cpp", "#include \"platform/GameProcess.h\"", false},
        {"app/LoginFlow.cpp", "#include \"rally/RallyState.h\"", false},
        {"prep/ui/ChoicePanelView.cpp", "#include \"prep/ui/ChoicePanelView.h\"", false},
        {"prep/ui/ChoicePanelView.cpp", "#include <QComboBox>", false},
        {"core/HttpTransfer.cpp", "#include <QNetworkReply>", false},
        {"core/Local.cpp", "#include \"Local.h\"", false},
        {"platform/linux/SettingsStoreLinux.cpp", "#include <queue>", false},
        {"web/WebEngineBrowserPane.cpp", "#include <QWebEngineView>", false},
        {"web/WebEngineBrowserPane.h", "#include \"app/ui/BrowserPane.h\"", false},
        {"main.cpp", "#include \"app/ui/IndexForm.h\"", false},
        {"core/Ini.cpp", "// #include \"prep/PackConfig.h\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.include);
        const auto reason = rules().check(c.file, c.include);
        EXPECT_EQ(reason.has_value(), c.crosses) << reason.value_or("");
    }
}
