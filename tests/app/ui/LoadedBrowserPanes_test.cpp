#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "app/ui/LoadedBrowserPanes.h"
#include "fakes/FakeBrowserPane.h"

using namespace pb;

// The real pane (here a recording one) comes with the first show, and opens the last page asked
// for before it; later pages go straight to it.
TEST(LoadedBrowserPanes, TheRealPaneIsMadeOnFirstShowAndOpensTheLastPageAskedFor)
{
    testkit::FakeBrowserPane* real = nullptr;
    int made = 0;
    const BrowserPaneFactory counting = [&](QWidget* parent) {
        ++made;
        return testkit::FakeBrowserPane::factory(real)(parent);
    };
    QWidget window;
    const auto pane = madeOnFirstShow(counting)(&window);
    pane->navigate(QUrl(QStringLiteral("http://live.test/first.asp")));
    pane->navigate(QUrl(QStringLiteral("http://live.test/second.asp")), QStringLiteral("_top"), "X-A: 1\r\n");
    EXPECT_EQ(made, 0);

    window.show();
    ASSERT_EQ(made, 1);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->widget()->parentWidget(), pane->widget());
    ASSERT_EQ(real->navigations().size(), 1u);
    EXPECT_EQ(real->navigations()[0].url, QUrl(QStringLiteral("http://live.test/second.asp")));
    EXPECT_EQ(real->navigations()[0].targetFrame, QStringLiteral("_top"));
    EXPECT_EQ(real->navigations()[0].extraHeaders, QByteArray("X-A: 1\r\n"));

    window.hide();
    window.show();
    pane->navigate(QUrl(QStringLiteral("http://live.test/third.asp")));
    EXPECT_EQ(made, 1);
    ASSERT_EQ(real->navigations().size(), 2u);
    EXPECT_EQ(real->navigations()[1].url, QUrl(QStringLiteral("http://live.test/third.asp")));
}

// Without the engine's module the pane says so where the page would be, and the program goes on.
TEST(LoadedBrowserPanes, AMissingModuleIsToldInThePane)
{
    QWidget window;
    const auto pane = browserModulePanes(QStringLiteral("/nonexistent/pitboard2010-web"))(&window);
    pane->navigate(QUrl(QStringLiteral("http://live.test/")));
    const auto* label = qobject_cast<QLabel*>(pane->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("The web pages cannot be shown: ")))
        << label->text().toStdString();
}
