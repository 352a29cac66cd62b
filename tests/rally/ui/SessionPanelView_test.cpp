/*
 * Tests SessionPanelView, a championship or public panel built over shared SessionPanelControls
 * and StartButtonControls. Each kind carries its own named buttons with design captions, and its
 * labels and buttons follow the shared models. Several views may be built over one set of
 * controls, and destroying one must leave the others bound.
 */
#include "rally/ui/SessionPanelView.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "prep/StartButtonControls.h"
#include "rally/SessionPanelControls.h"

namespace pb {
namespace {

// The buttons' design captions, which stand wherever no language file replaces them.
TEST(SessionPanelViewTest, TheButtonsCarryTheirDesignCaptions)
{
    // Each row names a panel kind, a button's object name and the caption it has when no language
    // file changes it. The public panel's buttons have names of their own, such as cmdGoP and
    // cmdRepair_P.
    const struct
    {
        SessionPanelView::Kind kind;
        const char* button;
        const char* caption;
    } cases[] = {
        {SessionPanelView::Kind::Championship, "cmdGo", "GO"},
        {SessionPanelView::Kind::Championship, "cmdHour", "Display server hour"},
        {SessionPanelView::Kind::Championship, "cmdChampionship", "Open rally online"},
        {SessionPanelView::Kind::Championship, "cmdCloseSession", "Stop and Close Rally in progress"},
        {SessionPanelView::Kind::Championship, "cmdRepair", "Repair"},
        {SessionPanelView::Kind::Championship, "cmdJump", "Jump to Assistance"},
        {SessionPanelView::Kind::Championship, "cmdRefresh", "Refresh Stage"},
        {SessionPanelView::Kind::Public, "cmdGoP", "GO"},
        {SessionPanelView::Kind::Public, "cmdPublic", "Open session online"},
        {SessionPanelView::Kind::Public, "cmdClosePublic", "Stop and Close Session in progress"},
        {SessionPanelView::Kind::Public, "cmdRepair_P", "Repair"},
        {SessionPanelView::Kind::Public, "cmdJump_P", "Jump to Assistance"},
        {SessionPanelView::Kind::Public, "cmdCreationOnline", "Public Sessions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Fresh controls for each case, so no case sees state left by another.
        SessionPanelControls panel;
        StartButtonControls starts;
        const SessionPanelView view(c.kind, panel, starts);
        // Looked up by object name, so renaming a button in the view breaks this lookup, not only
        // the caption.
        const auto* button = view.findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
    }
}

// The clock and its server-hour button stand in both panels over one model each: both panels
// follow it, not only the one built last, and a panel that goes lets the other keep it.
TEST(SessionPanelViewTest, BothPanelsFollowTheSharedClockAndHourButton)
{
    SessionPanelControls panel;
    StartButtonControls starts;
    // Both views bind the same lblHeure and cmdHour models. The public view lives on the heap so
    // it can be destroyed partway through.
    SessionPanelView championship(SessionPanelView::Kind::Championship, panel, starts);
    auto publicPanel = std::make_unique<SessionPanelView>(SessionPanelView::Kind::Public, panel, starts);
    const std::vector<SessionPanelView*> views{&championship, publicPanel.get()};
    for (SessionPanelView* view : views) {
        view->setCommand(QStringLiteral("cmdHour"), [] {});
    }

    // These changes come after both views exist and must reach both, not only the view built last.
    panel.lblHeure.setText(QStringLiteral("18:30:00"));
    starts.cmdHour.setEnabled(false);
    for (const SessionPanelView* view : views) {
        SCOPED_TRACE(view->objectName().toStdString());
        EXPECT_EQ(view->label(QStringLiteral("lblHeure"))->text(), QStringLiteral("18:30:00"));
        EXPECT_FALSE(view->button(QStringLiteral("cmdHour"))->isEnabled());
    }

    // Once the public view is gone, the championship view must still take updates from the same
    // models.
    publicPanel.reset();
    panel.lblHeure.setText(QStringLiteral("18:31:00"));
    starts.cmdHour.setEnabled(true);
    EXPECT_EQ(championship.label(QStringLiteral("lblHeure"))->text(), QStringLiteral("18:31:00"));
    EXPECT_TRUE(championship.button(QStringLiteral("cmdHour"))->isEnabled());
}

} // namespace
} // namespace pb
