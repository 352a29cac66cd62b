// The list windows, the car-class dialog and the re-send window bound to their models.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "core/Messages.h"
#include "core/Text1252.h"
#include "fakes/FakeHttpTransfer.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeRegistryReader.h"
#include "fakes/RecordingEntry.h"
#include "prep/StageCatalogue.h"
#include "prep/StartButtonControls.h"
#include "rally/EventInstallation.h"
#include "rally/EventListModel.h"
#include "rally/Itinerary.h"
#include "rally/RallyConfig.h"
#include "rally/RallyState.h"
#include "rally/SessionPanelControls.h"
#include "rally/ui/CarClassDialog.h"
#include "rally/ui/EventListWindow.h"
#include "rally/ui/ItineraryView.h"
#include "rally/ui/ResendTimesWindow.h"
#include "rally/ui/SessionPanelView.h"
#include "support/ShownAsWritten.h"

namespace pb {
namespace {

// Builds a real EventListModel over a fake server, loads it once and opens a window on it. The
// installation's initializer binds to the members declared above it, so their declaration order
// must stay as it is.
struct ListRig
{
    explicit ListRig(EventKind kind, const QString& answer)
    {
        config.ServerBaseUrl = "http://server.test/";
        // Official and public lists ask for different pages. The reply is served as Windows-1252
        // bytes, with each § in the test text turned into the 0xA7 character first.
        server.answer(kind == EventKind::Official ? "official_session_active.asp"
                                                  : "public_session_active.asp",
                      toWin1252(QString(answer).replace("§", QString(QChar(0xA7)))));
        model = std::make_unique<EventListModel>(
            kind, EventListModel::Deps{server, config, prompter, messages, entry, installation});
        // load() runs before the window exists, so the window must show a model that already holds
        // its rows.
        model->load();
        // No game folder and no language are given here, unlike the captioned window further down.
        window = std::make_unique<EventListWindow>(*model, QString(), QString());
    }

    testkit::FakeHttpTransfer server;
    RallyConfig config;
    testkit::FakePrompter prompter;
    MessageTexts messages;
    testkit::RecordingEntryControls entry;
    StageTable stages;
    testkit::FakeRegistryReader registry;
    testkit::ScriptedCarClassPicker picker;
    InstalledRally rally;
    EventInstallation installation{
        rally, {server, config, prompter, messages, stages, registry, {}, {}, picker, entry}};
    // Held by pointer so both can be built in the constructor body, after every member they take
    // has been constructed.
    std::unique_ptr<EventListModel> model;
    std::unique_ptr<EventListWindow> window;
};

TEST(RallyWindowsTest, TheListWindowsShowTheirModel)
{
    // One official row: the underscores of its name become spaces in the list, and the official
    // list shows it after the STABLE MODE prefix.
    ListRig official(EventKind::Official, "Spring_Rally§-§2§-§20:00§0§2|");
    EventListWindow& w = *official.window;
    EXPECT_EQ(w.windowTitle(), "Official Rallys Online");
    ASSERT_EQ(w.list()->count(), 1);
    EXPECT_EQ(w.list()->item(0)->text(), "STABLE MODE - Spring Rally");
    EXPECT_EQ(w.nextTimeLabel()->text(), "20:00");
    EXPECT_TRUE(w.enterButton()->isEnabled());
    // The enter button keeps the object name cmdOk, and the official list has no password box at
    // all.
    EXPECT_EQ(w.enterButton()->objectName(), "cmdOk");
    EXPECT_EQ(w.passwordBox(), nullptr);
    // Closing through the window closes the model and leaves exactly one recorded entry call for
    // the official list.
    w.closeButton()->click();
    EXPECT_TRUE(official.model->isClosed());
    EXPECT_EQ(official.entry.calls, QStringList{"entry official 1"});

    // An empty reply gives a placeholder row. Entering is off, refreshing stays possible, and the
    // loading label is hidden once the load is done.
    ListRig empty(EventKind::Official, "");
    EXPECT_EQ(empty.window->list()->item(0)->text(), "nonavailable rally");
    EXPECT_FALSE(empty.window->enterButton()->isEnabled());
    EXPECT_TRUE(empty.window->refreshButton()->isEnabled());
    EXPECT_FALSE(empty.window->loadingLabel()->isVisibleTo(empty.window.get()));
}

TEST(RallyWindowsTest, AWrongSessionPasswordEmptiesTheBox)
{
    // A public row with a password field: the list shows the name with the text tonight in
    // brackets instead of a prefix, and a masked password box appears.
    ListRig pub(EventKind::Public, "Evening_Run§pw§-§2§tonight§0§1|");
    EventListWindow& w = *pub.window;
    EXPECT_EQ(w.list()->item(0)->text(), "Evening Run (tonight)");
    EXPECT_EQ(w.passwordBox()->echoMode(), QLineEdit::Password);
    w.passwordBox()->setText("wrong");
    // The typed password does not match, so the box is emptied, the model stays open and a prompt
    // says why.
    w.enterButton()->click();
    EXPECT_TRUE(w.passwordBox()->text().isEmpty());
    EXPECT_FALSE(pub.model->isClosed());
    EXPECT_EQ(pub.prompter.prompts().back().text, "Invalid session password");
    EXPECT_EQ(pub.server.requests().size(), 1u) << "nothing is asked of the server for a wrong password";
}

TEST(RallyWindowsTest, TheCarClassDialogOpensOnItsFirstEnabledOption)
{
    // The first class name is empty, so option 1 is disabled and shows a question mark. Option 2
    // is the first enabled option and starts checked, and option 5, beyond the three names, also
    // shows a question mark.
    CarClassChoice choice = CarClassChoice::tarmacCup({"", "B", "C"});
    CarClassDialog dialog(choice, {}, {});
    EXPECT_EQ(dialog.windowTitle(), "France Tarmac Car");
    EXPECT_FALSE(dialog.option(1)->isEnabled());
    EXPECT_EQ(dialog.option(1)->text(), "?");
    EXPECT_TRUE(dialog.option(2)->isChecked());
    EXPECT_EQ(dialog.option(5)->text(), "?");
    // Checking another option only changes the dialog; the choice takes it when Continue is
    // pressed.
    dialog.option(3)->click();
    EXPECT_EQ(choice.result(), 2) << "a click alone changes nothing yet";
    dialog.continueButton()->click();
    EXPECT_EQ(choice.result(), 3);
}

TEST(RallyWindowsTest, TheReSendWindowNamesTheStageAndTheRally)
{
    // A rally whose last stage was 1: the window names stage 1 on its button and label, and shows
    // the rally with underscores as spaces.
    InstalledRally rally;
    rally.RallyId = "Spring_Rally";
    rally.LastStageNo = 1;
    RallyConfig config;
    testkit::FakeHttpTransfer server;
    testkit::FakePrompter prompter;
    TimeResend resend(rally, config, server, prompter);
    ResendTimesWindow window(resend);
    EXPECT_EQ(window.windowTitle(), "CAUTION: Send your time");
    EXPECT_EQ(window.sendButton()->text(), "Send Time SS 1");
    EXPECT_EQ(window.findChild<QLabel*>("lblRally")->text(), "Spring Rally");
    EXPECT_EQ(window.findChild<QLabel*>("lblES")->text(), "1");
    window.sendButton()->click(); // no answer: the window stays
    // The fake server has no answer scripted, so the send fails and the missed time stays unsent.
    EXPECT_FALSE(resend.missedTimeSent());
    EXPECT_TRUE(resend.usesMainServer()) << "the next try goes to the other server";
}

} // namespace
} // namespace pb

namespace pb {
namespace {

// Each session panel's countdown carries the caption the language file replaces, beside the
// countdown that follows its model.
TEST(SessionPanelViewTest, TheCountdownHasItsCaption)
{
    // One controls object serves both panel kinds; each kind has its own countdown control,
    // lblRebours or lblReboursPublic.
    SessionPanelControls panel;
    StartButtonControls starts;
    for (const auto kind : {SessionPanelView::Kind::Championship, SessionPanelView::Kind::Public}) {
        SessionPanelView view(kind, panel, starts);
        EXPECT_NE(view.label(QStringLiteral("lblCountdown")), nullptr);
        PanelControl& countdown =
            kind == SessionPanelView::Kind::Championship ? panel.lblRebours : panel.lblReboursPublic;
        // Setting the model's text is all it takes; the view's label of the same name shows it.
        countdown.setText(QStringLiteral("-00:00:30"));
        const char* name = kind == SessionPanelView::Kind::Championship ? "lblRebours" : "lblReboursPublic";
        EXPECT_EQ(view.label(QString::fromLatin1(name))->text(), "-00:00:30");
    }
}

// A rally's and a stage's names, the next start and the language file's captions hold characters
// that look like markup: every window shows them as written.
TEST(RallyWindowsTest, NamesAndCaptionsAreShownAsWritten)
{
    // Markup-like text: underscores in the served name become spaces, and everything else must
    // reach the widgets unchanged.
    const QString rallyName = QStringLiteral("<b>Rally</b> & <i>x</i>");
    ListRig official(EventKind::Official, "<b>Rally</b>_&_<i>x</i>§-§2§-§<i>20:00</i>§0§2|");
    EXPECT_EQ(official.window->list()->item(0)->text(), "STABLE MODE - " + rallyName);
    testfixture::expectShownAsWritten(official.window->nextTimeLabel(), QStringLiteral("<i>20:00</i>"));

    // A temporary game folder gets a language file under Eyoda7698/lang whose Championship section
    // sets the lblNextHour caption to markup, with CRLF line ends.
    QTemporaryDir game;
    ASSERT_TRUE(QDir(game.path()).mkpath(QStringLiteral("Eyoda7698/lang")));
    QFile lang(game.filePath(QStringLiteral("Eyoda7698/lang/FR.lang")));
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
    lang.write("[Championship]\r\nlblNextHour=<b>Prochaine</b> heure\r\n");
    lang.close();
    // Built over the same model with this folder and language FR, so the caption comes from the
    // file.
    const EventListWindow captioned(*official.model, game.path(), QStringLiteral("FR"));
    testfixture::expectShownAsWritten(captioned.findChild<QLabel*>(QStringLiteral("lblNextHour")),
                                      QStringLiteral("<b>Prochaine</b> heure"));

    // The re-send window gets the same rally ID with markup and underscores and must show the same
    // name as the list.
    InstalledRally rally;
    rally.RallyId = QStringLiteral("<b>Rally</b>_&_<i>x</i>");
    rally.LastStageNo = 1;
    TimeResend resend(rally, official.config, official.server, official.prompter);
    const ResendTimesWindow resendWindow(resend);
    testfixture::expectShownAsWritten(resendWindow.findChild<QLabel*>(QStringLiteral("lblRally")), rallyName);

    const QString stageName = QStringLiteral("SS1 <b>Stage</b> & <i>x</i>");
    // Itinerary rows are plain list text and are compared directly.
    ItineraryModel itinerary;
    const ItineraryView itineraryView(itinerary);
    itinerary.setRows({{stageName, ItineraryRow::StageIcon}});
    EXPECT_EQ(itineraryView.list()->item(0)->text(), stageName);
    SessionPanelControls panel;
    // The stage box labels follow lblLiveRallye and lblLiveNumero of the panel controls, set after
    // the box is built.
    const StageBoxView stageBox(panel);
    panel.lblLiveRallye.setText(rallyName);
    panel.lblLiveNumero.setText(stageName);
    testfixture::expectShownAsWritten(stageBox.findChild<QLabel*>(QStringLiteral("lblLiveRallye")),
                                      rallyName);
    testfixture::expectShownAsWritten(stageBox.findChild<QLabel*>(QStringLiteral("lblLiveNumero")),
                                      stageName);
}

} // namespace
} // namespace pb
