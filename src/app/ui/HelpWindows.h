#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "app/ui/BrowserPane.h"

class QLabel;

namespace pb {

class ShellOpener;

// A window that is one browser pane showing one page of the association's server: the help
// window and the contractual-times window. It goes when it is closed.
class PageWindow final : public QWidget
{
    Q_OBJECT

public:
    PageWindow(const char* name, const QString& title, const QString& address,
               const BrowserPaneFactory& makePane, QWidget* parent = nullptr);
    ~PageWindow() override;

    BrowserPane& pane() { return *m_pane; }

private:
    std::unique_ptr<BrowserPane> m_pane;
};

// "Help" on the live server's help page, or the fixed server's when the login gave none.
PageWindow* openHelpWindow(const BrowserPaneFactory& makePane, const QString& serverBaseUrl,
                           const QString& fixedServer);
// "Contractual Times" on the live server's page.
PageWindow* openContractualTimesWindow(const BrowserPaneFactory& makePane, const QString& serverBaseUrl);

// One window of a kind: the one still open is raised (its page as the driver left it); otherwise
// `open` makes a new one, which `window` then follows until it is closed.
void showOrRaise(QPointer<PageWindow>& window, const std::function<PageWindow*()>& open);

// The About box: a picture, a white line and two links to the association's sites. A click
// anywhere, a key, or another window becoming active closes it; a link opens its site (http and
// https only) and closes it.
class AboutWindow final : public QWidget
{
    Q_OBJECT

public:
    AboutWindow(ShellOpener& shell, const QString& webSite, QWidget* parent = nullptr);

    static QColor linkColour();
    static QColor hoverColour();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void colourLink(QLabel* label, const QColor& colour);
    void openLink(const QString& address);

    ShellOpener& m_shell;
    QString m_webSite;
    QLabel* m_picture = nullptr;
    QLabel* m_label1 = nullptr; // the web site
    QLabel* m_label2 = nullptr; // the white line
    QLabel* m_label3 = nullptr; // "About Pitboard2010", the live-results site
};

} // namespace pb
