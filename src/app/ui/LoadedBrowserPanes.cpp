#include "app/ui/LoadedBrowserPanes.h"

#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLibrary>
#include <QVBoxLayout>
#include <QWidget>

namespace pb {
namespace {

// What the module exports, by this C name: a new pane whose widget has the given parent.
using CreatePane = BrowserPane* (*)(QWidget* parent);
constexpr const char* kCreatePaneSymbol = "pb_create_browser_pane";

// The empty widget of a pane not yet shown; it makes the real pane on its first show.
class PlaceholderPane final : public QObject, public BrowserPane
{
public:
    PlaceholderPane(QWidget* parent, BrowserPaneFactory makeReal)
        : m_widget(new QWidget(parent)), m_makeReal(std::move(makeReal))
    {
        auto* layout = new QVBoxLayout(m_widget);
        layout->setContentsMargins(0, 0, 0, 0);
        m_widget->installEventFilter(this);
    }

    QWidget* widget() override { return m_widget; }

    void navigate(const QUrl& url, const QString& targetFrame, const QByteArray& extraHeaders,
                  PageLoadOptions options) override
    {
        if (m_real) {
            m_real->navigate(url, targetFrame, extraHeaders, options);
        } else {
            // A pane shows one page: only the last one asked for before it is seen matters.
            m_pending = Navigation{url, targetFrame, extraHeaders, options};
        }
    }

    void stop() override
    {
        if (m_real) {
            m_real->stop();
        }
    }

    void savePage() override
    {
        // Nothing is shown before the pane is: there is nothing to save.
        if (m_real) {
            m_real->savePage();
        }
    }

    void setLoadFailureHandler(LoadFailureHandler handler) override
    {
        m_failureHandler = handler;
        if (m_real) {
            m_real->setLoadFailureHandler(std::move(handler));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Show && !m_real) {
            m_real = m_makeReal(m_widget);
            m_widget->layout()->addWidget(m_real->widget());
            if (m_failureHandler) {
                m_real->setLoadFailureHandler(m_failureHandler);
            }
            if (m_pending) {
                m_real->navigate(m_pending->url, m_pending->targetFrame, m_pending->extraHeaders,
                                 m_pending->options);
                m_pending.reset();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Navigation
    {
        QUrl url;
        QString targetFrame;
        QByteArray extraHeaders;
        PageLoadOptions options;
    };

    QWidget* m_widget; // owned by its parent widget
    BrowserPaneFactory m_makeReal;
    std::unique_ptr<BrowserPane> m_real;
    std::optional<Navigation> m_pending;
    LoadFailureHandler m_failureHandler;
};

// Stands where the page would be when the browser engine cannot be loaded.
class MissingEnginePane final : public BrowserPane
{
public:
    MissingEnginePane(QWidget* parent, const QString& reason)
        : m_label(new QLabel(QStringLiteral("The web pages cannot be shown: %1").arg(reason), parent))
    {
        m_label->setTextFormat(Qt::PlainText); // the loader's reason names files
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
    }

    QWidget* widget() override { return m_label; }
    void navigate(const QUrl&, const QString&, const QByteArray&, PageLoadOptions) override {}
    void stop() override {}
    void savePage() override {}
    void setLoadFailureHandler(LoadFailureHandler) override {}

private:
    QLabel* m_label; // owned by its parent widget
};

} // namespace

BrowserPaneFactory madeOnFirstShow(BrowserPaneFactory makeReal)
{
    return [makeReal = std::move(makeReal)](QWidget* parent) -> std::unique_ptr<BrowserPane> {
        return std::make_unique<PlaceholderPane>(parent, makeReal);
    };
}

BrowserPaneFactory browserModulePanes(const QString& modulePath)
{
    return [modulePath](QWidget* parent) -> std::unique_ptr<BrowserPane> {
        // Loaded once and never unloaded: its panes and the engine live as long as the program.
        static QLibrary module;
        static CreatePane create = nullptr;
        if (create == nullptr) {
            module.setFileName(modulePath);
            create = reinterpret_cast<CreatePane>(module.resolve(kCreatePaneSymbol));
        }
        if (create == nullptr) {
            return std::make_unique<MissingEnginePane>(parent, module.errorString());
        }
        return std::unique_ptr<BrowserPane>(create(parent));
    };
}

BrowserPaneFactory programBrowserPanes()
{
    return madeOnFirstShow(browserModulePanes(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kBrowserModuleName))));
}

} // namespace pb
