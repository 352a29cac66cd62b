/*
 * Gathers a window's visible controls once, at construction, by walking its widget tree
 * depth-first. The walk stops at compound controls, so their inner parts never count. faults()
 * then compares every pair of controls for overlap in window coordinates, skipping ancestor pairs
 * and declared designed overlaps. It also checks each control against its parent's rectangle and
 * measures its text against the width it has. Controls are held as raw pointers, so the window's
 * children must stay alive and in place until faults() is called.
 */
#pragma once

// What a driver sees of a window, checked as a whole: no control lies over another one (unless it
// is an overlap the window is designed with), none sticks out of the panel that holds it, and no
// label, button, tab or column title is narrower than its text in its own font. Each fault is a
// line that names the controls or the text.

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>

namespace e2e {

// Two controls that lie over each other by design: the first one (or anything inside it) over the
// second one (or anything inside it), and why.
struct DesignedOverlap
{
    // Object names, matched against the widget itself or any of its ancestors by within(); either
    // side of the pair may be the over one.
    const char* over;
    const char* under;
    const char* reason;
};

class LayoutCheck
{
public:
    // The window is held by reference and must outlive the check; widgets shown, hidden or added
    // after construction are not seen by faults().
    LayoutCheck(QWidget& window, std::vector<DesignedOverlap> designed)
        : m_window(window), m_designed(std::move(designed))
    {
        collect(m_window);
    }

    // Every fault found, one line each.
    std::vector<std::string> faults() const
    {
        std::vector<std::string> found;
        // j starts after i, so each unordered pair is compared once: five controls give ten
        // overlap checks.
        for (std::size_t i = 0; i < m_controls.size(); ++i) {
            for (std::size_t j = i + 1; j < m_controls.size(); ++j) {
                checkOverlap(m_controls[i], m_controls[j], found);
            }
            checkInsideParent(m_controls[i], found);
            checkText(m_controls[i], found);
        }
        return found;
    }

    // Object name first, the class name if it is empty, then the plain text in quotes; for example
    // an unnamed push button "&Save" reads QPushButton "Save".
    static std::string describe(const QWidget* widget)
    {
        QString name = widget->objectName();
        if (name.isEmpty()) {
            name = QString::fromLatin1(widget->metaObject()->className());
        }
        if (const QString text = textOf(widget); !text.isEmpty()) {
            name += QStringLiteral(" \"%1\"").arg(text);
        }
        return name.toStdString();
    }

private:
    // The widgets that count as controls: what a driver reads or uses, and the named panels and
    // panes. The inner parts of a compound control (a list's scroll bars, a combo box's line) are
    // the control's own.
    static bool isControl(const QWidget* widget)
    {
        // Controls of these types count whether or not they are named.
        if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
            qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
            qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QProgressBar*>(widget) ||
            qobject_cast<const QTabBar*>(widget)) {
            return true;
        }
        const QString name = widget->objectName();
        // Any other widget counts only with an object name that does not start with "qt_", which
        // leaves out Qt's internal children.
        return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
    }

    // The children of these are not walked, so a list's viewport and scroll bars are never
    // compared with the list or each other.
    static bool isCompound(const QWidget* widget)
    {
        return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
               qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTabBar*>(widget) ||
               qobject_cast<const QLineEdit*>(widget);
    }

    void collect(QWidget& parent)
    {
        for (QObject* child : parent.children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // Separate windows (such as dialogs parented here) and hidden widgets are skipped
            // together with everything below them.
            if (widget == nullptr || widget->isWindow() || !widget->isVisible()) {
                continue;
            }
            if (isControl(widget)) {
                m_controls.push_back(widget);
            }
            // Containers that are not controls are still walked, so controls inside unnamed plain
            // widgets are found.
            if (!isCompound(widget)) {
                collect(*widget);
            }
        }
    }

    QRect onWindow(const QWidget* widget) const
    {
        // Maps the top-left corner into the window so that widgets under different parents are
        // compared in one coordinate space.
        return QRect(widget->mapTo(&m_window, QPoint(0, 0)), widget->size());
    }

    static bool within(const QWidget* widget, const char* name)
    {
        // Starts at the widget itself, so a name matches the widget or any ancestor up to the top.
        for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
            if (w->objectName() == QLatin1String(name)) {
                return true;
            }
        }
        return false;
    }

    bool designed(const QWidget* a, const QWidget* b) const
    {
        for (const DesignedOverlap& overlap : m_designed) {
            if ((within(a, overlap.over) && within(b, overlap.under)) ||
                (within(b, overlap.over) && within(a, overlap.under))) {
                return true;
            }
        }
        return false;
    }

    void checkOverlap(const QWidget* a, const QWidget* b, std::vector<std::string>& found) const
    {
        // A control always lies inside an ancestor panel; whether it stays within its parent is
        // checkInsideParent's concern.
        if (a->isAncestorOf(b) || b->isAncestorOf(a)) {
            return;
        }
        // Rectangles that only share an edge give an empty intersection, so controls laid side by
        // side are not reported.
        const QRect shared = onWindow(a).intersected(onWindow(b));
        if (shared.isEmpty() || designed(a, b)) {
            return;
        }
        found.push_back(describe(a) + " and " + describe(b) + " overlap by " +
                        std::to_string(shared.width()) + "x" + std::to_string(shared.height()) + " px");
    }

    void checkInsideParent(const QWidget* widget, std::vector<std::string>& found) const
    {
        const QWidget* parent = widget->parentWidget();
        // Children placed directly on the window are not checked against its edges.
        if (parent == nullptr || parent == &m_window) {
            return;
        }
        // geometry() is in the parent's coordinates and rect() starts at 0,0; a 100 px wide child
        // at x 250 in a 300 px panel keeps 50 px and is reported.
        const QRect inside = widget->geometry().intersected(parent->rect());
        if (inside != widget->geometry()) {
            found.push_back(describe(widget) + " sticks out of " + describe(parent));
        }
    }

    // The text a driver reads on a control, as plain text.
    static QString textOf(const QWidget* widget)
    {
        QString text;
        if (auto* label = qobject_cast<const QLabel*>(widget)) {
            text = label->text();
            // AutoText labels are judged by Qt's own rich-text guess, so that HTML tags are not
            // measured as text.
            if (label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
                QTextDocument document;
                document.setHtml(text);
                text = document.toPlainText();
            }
        } else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            text = button->text();
            // Removes mnemonic markers so that only the shown characters are measured.
            text.remove(QLatin1Char('&'));
        }
        return text;
    }

    static int widestLine(const QFontMetrics& metrics, const QString& text)
    {
        int widest = 0;
        // Each line of multi-line text is measured on its own; the widest line decides.
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        return widest;
    }

    static void checkText(const QWidget* widget, std::vector<std::string>& found)
    {
        const auto tooNarrow = [&found](const QWidget* control, const QString& text, int room, int needed) {
            found.push_back(describe(control) + ": \"" + text.toStdString() + "\" needs " +
                            std::to_string(needed) + " px, has " + std::to_string(room));
        };
        const QStyle* style = widget->style();
        if (auto* label = qobject_cast<const QLabel*>(widget)) {
            const QString text = textOf(label);
            // Word-wrapped labels can break their text to fit, so their width is not checked.
            if (text.isEmpty() || label->wordWrap()) {
                return;
            }
            // contentsRect() already leaves out the frame and contents margins; margin() is taken
            // off on both sides.
            const int room = label->contentsRect().width() - 2 * label->margin();
            const int needed = widestLine(label->fontMetrics(), text);
            if (room < needed) {
                tooNarrow(label, text, room, needed);
            }
        } else if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
            const QString text = textOf(widget);
            // For check boxes and radio buttons the size hint stands for the need, since it
            // includes the indicator and its spacing.
            if (!text.isEmpty() && widget->width() < widget->sizeHint().width()) {
                tooNarrow(widget, text, widget->width(), widget->sizeHint().width());
            }
        } else if (auto* button = qobject_cast<const QPushButton*>(widget)) {
            const QString text = textOf(button);
            if (text.isEmpty()) {
                return;
            }
            // Text plus the style's button margin and two frame widths; for example 60 px of text,
            // a 6 px margin and 1 px frames need 68 px, and a 16 px icon adds 20 more.
            int needed = widestLine(button->fontMetrics(), text) +
                         style->pixelMetric(QStyle::PM_ButtonMargin) +
                         2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
            if (!button->icon().isNull()) {
                needed += button->iconSize().width() + 4;
            }
            if (button->width() < needed) {
                tooNarrow(button, text, button->width(), needed);
            }
        } else if (auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const int needed = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i));
                // Each tab's rectangle is compared with the bare width of its text, without tab
                // padding.
                if (tabs->tabRect(i).width() < needed) {
                    tooNarrow(tabs, tabs->tabText(i), tabs->tabRect(i).width(), needed);
                }
            }
        } else if (auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            checkColumnTitles(*view, found);
        }
    }

    static void checkColumnTitles(const QAbstractItemView& view, std::vector<std::string>& found)
    {
        // The first header found among the view's children decides; if it is vertical, the view's
        // column titles are not checked.
        const QHeaderView* header = view.findChild<QHeaderView*>();
        if (header == nullptr || header->isHidden() || header->orientation() != Qt::Horizontal ||
            view.model() == nullptr) {
            return;
        }
        // The header margin applies on both sides of the title.
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section)) {
                continue;
            }
            // Read with the default display role, the text the header shows.
            const QString title = view.model()->headerData(section, Qt::Horizontal).toString();
            const int needed = header->fontMetrics().horizontalAdvance(title) + margin;
            if (header->sectionSize(section) < needed) {
                found.push_back(describe(&view) + ": column \"" + title.toStdString() + "\" needs " +
                                std::to_string(needed) + " px, has " +
                                std::to_string(header->sectionSize(section)));
            }
        }
    }

    QWidget& m_window;
    std::vector<DesignedOverlap> m_designed;
    // Filled in tree order, each parent before its children; faults() walks it in that order.
    std::vector<QWidget*> m_controls;
};

} // namespace e2e
