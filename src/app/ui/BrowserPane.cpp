/*
 * Makes panes that show only an empty widget and ignore every request to open a page.
 */
#include "app/ui/BrowserPane.h"

#include <QWidget>

namespace pb {
namespace {

class BlankBrowserPane final : public BrowserPane
{
public:
    explicit BlankBrowserPane(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* widget() override { return m_widget; }
    void navigate(const QUrl&, const QString&, const QByteArray&) override {}

private:
    QWidget* m_widget; // owned by its parent widget
};

} // namespace

BrowserPaneFactory blankBrowserPanes()
{
    // Each call makes a new pane; its widget is made with the given parent, so the parent, not the
    // pane, deletes it.
    return [](QWidget* parent) -> std::unique_ptr<BrowserPane> {
        return std::make_unique<BlankBrowserPane>(parent);
    };
}

} // namespace pb
