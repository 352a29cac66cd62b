/*
 * Shows the itinerary as a list of icon-and-text rows, with one numbered button per stage from 1
 * to MaxStages above it, all redrawn from an ItineraryModel on each change. Each button is stored
 * at the index of its stage number, which leaves slot 0 empty. Clicking a button emits
 * stageInfoRequested with that number. The model decides whether each button is enabled and bold.
 */
#include "rally/ui/ItineraryView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "rally/Itinerary.h"

namespace pb {
namespace {

// Stage and service-park rows get their own standard icons; any other icon value gets the
// apply-button icon.
QIcon iconOf(const QStyle& style, int icon)
{
    switch (icon) {
    case ItineraryRow::StageIcon:
        return style.standardIcon(QStyle::SP_MediaPlay);
    case ItineraryRow::ServiceParkIcon:
        return style.standardIcon(QStyle::SP_BrowserReload);
    default:
        return style.standardIcon(QStyle::SP_DialogApplyButton);
    }
}

} // namespace

ItineraryView::ItineraryView(ItineraryModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    createWidgets();
    connectModel();
    showModel();
}

QPushButton* ItineraryView::stageButton(int stage) const
{
    // A number that isStageSlot rejects gives null rather than an index outside the array.
    return isStageSlot(stage) ? m_buttons[static_cast<std::size_t>(stage)] : nullptr;
}

void ItineraryView::createWidgets()
{
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LstLive"));
    // A stage's line is long (name, length, surface, weather, light): it wraps rather than hides
    // its end past the list's right edge.
    m_list->setWordWrap(true);
    // Adjust lays the items out again on every resize, and with no horizontal scroll bar their
    // width stays tied to the view, so wrapping follows the list's width.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    // As narrow as the widest number, in bold, allows: all fifteen fit above the list.
    QFont bold = font();
    bold.setBold(true);
    // The width is measured in bold because showModel may bold any button while its width stays
    // fixed; the widest text is MaxStages itself, for example "15" when there are fifteen stages.
    const int buttonWidth = QFontMetrics(bold).horizontalAdvance(QString::number(MaxStages)) +
                            style()->pixelMetric(QStyle::PM_ButtonMargin) +
                            2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    for (int stage = 1; stage <= MaxStages; ++stage) {
        auto* button = new QPushButton(QString::number(stage), this);
        button->setObjectName(QStringLiteral("cmdEs(%1)").arg(stage));
        button->setFixedWidth(buttonWidth);
        buttons->addWidget(button);
        m_buttons[static_cast<std::size_t>(stage)] = button;
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(m_list);
}

void ItineraryView::connectModel()
{
    connect(&m_model, &ItineraryModel::changed, this, &ItineraryView::showModel);
    for (int stage = 1; stage <= MaxStages; ++stage) {
        // stage is captured by value, so each button emits its own number.
        connect(m_buttons[static_cast<std::size_t>(stage)], &QPushButton::clicked, this,
                [this, stage] { emit stageInfoRequested(stage); });
    }
}

void ItineraryView::showModel()
{
    m_list->clear();
    for (const ItineraryRow& row : m_model.rows()) {
        // The list owns each new item, and clear above deletes the previous ones.
        m_list->addItem(new QListWidgetItem(iconOf(*style(), row.icon), row.text));
    }
    for (int stage = 1; stage <= MaxStages; ++stage) {
        QPushButton* button = m_buttons[static_cast<std::size_t>(stage)];
        const StageButton state = m_model.stageButton(stage);
        button->setEnabled(state.enabled);
        QFont font = button->font();
        font.setBold(state.bold);
        button->setFont(font);
    }
}

} // namespace pb
