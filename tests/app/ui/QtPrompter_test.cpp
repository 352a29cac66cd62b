#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "app/ui/QtPrompter.h"

namespace pb {
namespace {

// A box asked for without an owner opens over the window in front (the login window asking), not
// in the middle of the screen: the window stands in the screen's top left corner, away from its
// middle.
TEST(QtPrompter, ABoxOpensOverTheWindowThatAsked)
{
    QWidget asking;
    asking.setWindowTitle(QStringLiteral("asking"));
    asking.setGeometry(0, 0, 320, 240);
    asking.show();
    // Made active at once: a window system activates a window in its own time, and until then an
    // earlier test's window may still count as the active one.
    QApplication::setActiveWindow(&asking);
    QWidget* owner = nullptr;
    QRect box;
    QTimer::singleShot(0, [&] {
        if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            owner = shown->parentWidget();
            box = shown->frameGeometry();
            shown->accept();
        }
    });
    QtPrompter prompter;
    prompter.tell(QStringLiteral("it's impossible for you to take part in this session"));
    EXPECT_EQ(owner, &asking);
    EXPECT_TRUE(asking.frameGeometry().contains(box.center())) << box.center().x() << "," << box.center().y();
}

} // namespace
} // namespace pb
