// The login window and the main window as a driver sees them in each mode, at the size the main
// window opens with and at its smallest: nothing lies over what a driver reads or uses, except
// where the window is designed so, and every caption fits its control in the program's font.

#include <gtest/gtest.h>

#include <QApplication>

#include "app/ui/IndexForm.h"
#include "app/ui/ProgramFont.h"
#include "core/Ini.h"
#include "e2e/support/LayoutCheck.h"
#include "e2e/support/MainWindowRallySteps.h"

namespace {

using namespace pb;
using e2e::MainWindowRig;

// The overlaps the window is designed with.
const std::vector<e2e::DesignedOverlap> kDesignedOverlaps = {
    {"frmTemps", "WebBrowser1",
     "the live-results bar stands 30 twips inside the live browser's top left corner, over the page"},
    {"picchp(0)", "PicImage",
     "the championship panel spans the window right of the choice lists, over the car "
     "picture, which play alone shows"},
    {"picchp(1)", "PicImage",
     "the public-session panel spans the window right of the choice lists, over the car "
     "picture, which play alone shows"},
};

// Long captions, as a language file may give them: the layout holds them too.
const std::pair<const char*, const char*> kLongCaptions[] = {
    {"cmdCloseSession", "Stop and Close Rally in progress"},
    {"cmdClosePublic", "Stop and Close Session in progress"},
    {"cmdJump", "Jump to Assistance"},
    {"cmdCreationOnline", "Public Sessions"},
    {"cmdTarvo", "Start Eyoda7698"},
    {"cmdRBRPlay(0)", "Start Richard Burns Rally SSE"},
    {"cmdRBRPlay(1)", "Start RBRdll"},
};

// An official rally and a public session, both a long way from their first start.
const char* const kScenario = R"([rally Spring_Rally]
carchoice = 1
next = {clock+1200}
stage = 1§0§1§0§{clock+1200}§0§0§WRC2008§2§901§0
stage = 1§1§1§0§{clock+1800}§0§0§WRC2008§2§902§0

[session Evening_Run]
password =
label = tonight
carchange = 0
stage = 2§0§0§0§{clock+1200}§0§§0§0
stage = 2§1§0§1§{clock+1800}§0§§0§0
)";

void expectFits(QWidget& window, const std::string& state)
{
    // The placeholders that panes replaced go first, as they do once the event loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const std::vector<std::string> faults = e2e::LayoutCheck(window, kDesignedOverlaps).faults();
    std::string lines;
    for (const std::string& fault : faults) {
        lines += "\n  " + fault;
    }
    EXPECT_TRUE(faults.empty()) << state << ":" << lines;
}

// The main window at the size it opened with, then at its smallest.
void expectMainWindowFits(MainWindowRig& rig, const std::string& state)
{
    MainWindow& window = rig.window();
    expectFits(window, state + ", as opened");
    rig.screenshot(QString::fromStdString(state + "-opened"));
    const QSize opened = window.size();
    window.resize(window.minimumSize());
    expectFits(window, state + ", at the smallest size");
    rig.screenshot(QString::fromStdString(state + "-smallest"));
    window.resize(opened);
    QApplication::processEvents();
}

class MainWindowLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useProgramFont();
        ASSERT_TRUE(rig.setUp(QString::fromUtf8(e2e::kServerHead) + QString::fromUtf8(kScenario)));
        const QString language = rig.gamePath() + QStringLiteral("/Eyoda7698/lang/EN.lang");
        for (const auto& [control, caption] : kLongCaptions) {
            ASSERT_TRUE(WriteIniString(language, QStringLiteral("Interface"), QString::fromLatin1(control),
                                       QString::fromLatin1(caption))
                            .ok());
        }
    }

    MainWindowRig rig;
};

TEST_F(MainWindowLayout, TheLoginWindowAndPlayAlone)
{
    rig.openLoginWindow();
    expectFits(*rig.root->loginWindow(), "the login window");
    rig.root->loginWindow()->chooseMode(0);
    ASSERT_NE(rig.root->mainWindow(), nullptr) << rig.promptTexts();
    expectMainWindowFits(rig, "play-alone");
}

TEST_F(MainWindowLayout, ChampionshipsAndAnOfficialRallyEntered)
{
    rig.login(2);
    expectMainWindowFits(rig, "championships");
    ASSERT_NO_FATAL_FAILURE(e2e::enterOfficialRally(rig, 2));
    expectMainWindowFits(rig, "official-rally-entered");
}

TEST_F(MainWindowLayout, PublicSessionsAndASessionEntered)
{
    rig.login(1);
    expectMainWindowFits(rig, "public-sessions");
    ASSERT_NO_FATAL_FAILURE(e2e::enterPublicSession(rig, {}));
    expectMainWindowFits(rig, "public-session-entered");
}

} // namespace
