/*
 * Builds the live pages pane: a navigation row of buttons, a stage selector and a save button,
 * with a browser widget added below it later. The buttons forward their clicks to LivePages.
 * LivePages::changed drives redraw(), which rebuilds the selector from the current stage count and
 * sets the enabled state of each button. The widgets' object names match control names so that
 * button() can look them up.
 */
#include "results/ui/LivePaneView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "results/LivePages.h"

namespace pb {
namespace {

QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

LivePaneView::LivePaneView(LivePages& pages, QWidget* parent) : QWidget(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("frmTemps"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* navigation = new QLabel(QStringLiteral("Navigation"), this);
    navigation->setObjectName(QStringLiteral("lblNavigation"));
    m_index = namedButton(QStringLiteral("cmdLiveIndex"), QStringLiteral("Index"), this);
    m_selector = new QComboBox(this);
    m_selector->setObjectName(QStringLiteral("cmbES"));
    // The selector is editable, so the text passed on by "ok" may be typed rather than picked.
    m_selector->setEditable(true);
    m_selector->setMinimumContentsLength(3);
    m_selectorText = new QLineEdit(this);
    m_selectorText->setObjectName(QStringLiteral("txtES"));
    m_selectorText->setReadOnly(true);
    // The read-only text takes the selector's place when the selector is hidden, and is kept no
    // wider than the selector.
    m_selectorText->setMaximumWidth(m_selector->sizeHint().width());
    m_go = namedButton(QStringLiteral("cmdLiveGo"), QStringLiteral("ok"), this);
    m_results = namedButton(QStringLiteral("cmbLiveResults"), QStringLiteral("Results"), this);
    m_drivers = namedButton(QStringLiteral("cmdOnlineDrivers"), QStringLiteral("Drivers"), this);
    QPushButton* save = namedButton(QStringLiteral("btnSavePage"), QStringLiteral("Save Web Page"), this);
    for (QWidget* widget : std::initializer_list<QWidget*>{navigation, m_index, m_selector, m_selectorText,
                                                           m_go, m_results, m_drivers}) {
        row->addWidget(widget);
    }
    // The stretch pushes the save button to the right edge of the row.
    row->addStretch(1);
    row->addWidget(save);
    m_layout->addLayout(row);

    connect(m_index, &QPushButton::clicked, this, [this] { m_pages.cmdLiveIndex_Click(); });
    // After the pages have moved to the stage, the pane asks for the records to be refreshed.
    connect(m_go, &QPushButton::clicked, this, [this] {
        m_pages.cmdLiveGo_Click(m_selector->currentText());
        emit recordsRefreshRequested();
    });
    connect(m_results, &QPushButton::clicked, this, [this] { m_pages.cmbLiveResults_Click(); });
    connect(m_drivers, &QPushButton::clicked, this, [this] { m_pages.cmdOnlineDrivers_Click(); });
    connect(save, &QPushButton::clicked, this, [this] { m_pages.SaveLiveWindow_Click(); });
    connect(m_selector, &QComboBox::currentTextChanged, m_selectorText, &QLineEdit::setText);
    // activated fires only when the user picks an item, not when redraw sets the index. Connected
    // signal to signal, stageChosen carries the chosen index.
    connect(m_selector, &QComboBox::activated, this, &LivePaneView::stageChosen);
    connect(&m_pages, &LivePages::changed, this, &LivePaneView::redraw);
    // The first redraw makes the controls match the pages before any change has been signalled.
    redraw();
}

void LivePaneView::setBrowserWidget(QWidget* browser)
{
    browser->setParent(this);
    // The stretch factor of 1 gives the browser all the height left below the navigation row.
    m_layout->addWidget(browser, 1);
}

QPushButton* LivePaneView::button(const QString& controlName) const
{
    // This looks up a button by object name, such as "cmdLiveGo", and gives nullptr when there is
    // none. The save button can only be reached this way.
    return findChild<QPushButton*>(controlName);
}

void LivePaneView::redraw()
{
    const bool shown = m_pages.selectorShown();
    {
        // Signals are blocked while the items are rebuilt, so the text field is updated once
        // afterwards rather than for each item.
        const QSignalBlocker block(m_selector);
        m_selector->clear();
        if (shown) {
            // With liveStageNo 3 the items are "1", "2" and "3" and the current one is "3"; with 0
            // there are no items and the index becomes -1.
            for (int stage = 1; stage <= m_pages.liveStageNo(); ++stage) {
                m_selector->addItem(QString::number(stage));
            }
            m_selector->setCurrentIndex(m_pages.liveStageNo() - 1);
        }
    }
    m_selectorText->setText(m_selector->currentText());
    // Exactly one of the selector and its read-only text is visible at a time.
    m_selector->setVisible(shown);
    m_selectorText->setVisible(!shown);
    m_index->setEnabled(m_pages.filled());
    m_drivers->setEnabled(m_pages.onlineDriversEnabled());
    // "ok" and "Results" are usable only while the selector is shown.
    m_go->setEnabled(shown);
    m_results->setEnabled(shown);
}

} // namespace pb
