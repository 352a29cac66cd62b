// The login window and the main window as a driver sees them in each mode, at the size the main
// window opens with and at its smallest: nothing lies over what a driver reads or uses, except
// where the window is designed so, and every caption fits its control in the program's font.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include "app/ui/IndexForm.h"
#include "app/ui/ProgramFont.h"
#include "app/ui/ResultsWiring.h"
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

// A run in the times list, as a driver has one by the time he looks at it.
void ensureARun(MainWindowRig& rig)
{
    TimesTable& times = rig.root->results()->times();
    if (times.rowCount() > 0) {
        return;
    }
    TimesRow row;
    row.cells = {"1001 - Demo Driver",
                 "Corvan Evo 08",
                 "Tarmac Mod",
                 "WRC2008",
                 "Kaihuavaara",
                 "Good conditions",
                 "00:38.12",
                 "01:19.64",
                 "01:58.27",
                 "100",
                 "14/12/2026 18:45:29",
                 "Demo Spring Rally",
                 "2",
                 "",
                 "Finished",
                 "Daylight"};
    (void)times.addRow(row);
}

// Every column title, and the time of the run, whole and in view without scrolling sideways.
void expectTimesInView(MainWindow& window, const std::string& state)
{
    auto* view = qobject_cast<QTableView*>(window.pane(PaneSlot::TimesList));
    ASSERT_NE(view, nullptr);
    const QHeaderView* header = view->horizontalHeader();
    const int inView = view->viewport()->width();
    for (int column = 0; column < header->count(); ++column) {
        const int left = header->sectionViewportPosition(column);
        const int right = left + header->sectionSize(column);
        EXPECT_TRUE(left >= 0 && right <= inView)
            << state << ": column \""
            << view->model()->headerData(column, Qt::Horizontal).toString().toStdString() << "\" lies at "
            << left << ".." << right << " px of the " << inView << " in view";
    }
    ASSERT_GT(view->model()->rowCount(), 0);
    const QModelIndex time = view->model()->index(0, static_cast<int>(TimesColumn::Time));
    const QRect cell = view->visualRect(time);
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int needed = view->fontMetrics().horizontalAdvance(time.data().toString()) + margins;
    EXPECT_TRUE(view->viewport()->rect().contains(cell))
        << state << ": the time lies at " << cell.left() << ".." << cell.right() << " px of the " << inView
        << " in view";
    EXPECT_GE(cell.width(), needed) << state << ": the time needs " << needed << " px";
}

// The car picture at its own size wherever it shows; the overlap check sees that nothing covers it.
void expectCarPictureWhole(MainWindow& window, bool shows, const std::string& state)
{
    const auto* picture = window.findChild<QLabel*>(QStringLiteral("PicImage"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->isVisible(), shows) << state;
    if (shows) {
        EXPECT_EQ(picture->size(), QSize(240, 135)) << state;
    }
}

// The main window at the size it opened with, then at its smallest.
void expectMainWindowFits(MainWindowRig& rig, const std::string& state, bool pictureShows)
{
    MainWindow& window = rig.window();
    expectFits(window, state + ", as opened");
    ensureARun(rig);
    expectTimesInView(window, state + ", as opened");
    expectCarPictureWhole(window, pictureShows, state + ", as opened");
    rig.screenshot(QString::fromStdString(state + "-opened"));
    const QSize opened = window.size();
    window.resize(window.minimumSize());
    expectFits(window, state + ", at the smallest size");
    expectCarPictureWhole(window, pictureShows, state + ", at the smallest size");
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
    expectMainWindowFits(rig, "play-alone", true);
}

TEST_F(MainWindowLayout, ChampionshipsAndAnOfficialRallyEntered)
{
    rig.login(2);
    expectMainWindowFits(rig, "championships", true);
    ASSERT_NO_FATAL_FAILURE(e2e::enterOfficialRally(rig, 2));
    // The entry puts the picture away.
    expectMainWindowFits(rig, "official-rally-entered", false);
}

TEST_F(MainWindowLayout, PublicSessionsAndASessionEntered)
{
    rig.login(1);
    expectMainWindowFits(rig, "public-sessions", true);
    ASSERT_NO_FATAL_FAILURE(e2e::enterPublicSession(rig, {}));
    expectMainWindowFits(rig, "public-session-entered", false);
}

} // namespace
