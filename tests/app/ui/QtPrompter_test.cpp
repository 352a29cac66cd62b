#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "app/ui/QtPrompter.h"
#include "support/ShownAsWritten.h"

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

// A message carries the server's texts (a rally's or a stage's name, an answer): the box shows their
// characters, not what they would draw as markup.
TEST(QtPrompter, AMessageShowsTheServersTextAsSent)
{
    const QString sent = QStringLiteral("Rally <b>Rally</b> & <i>x</i> is closed");
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = true;
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        testfixture::expectShownAsWritten(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), sent);
        box->accept();
    });
    QtPrompter prompter;
    prompter.tell(sent);
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace pb
