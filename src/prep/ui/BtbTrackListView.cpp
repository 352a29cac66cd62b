/*
 * Shows the BTB test-track model as a list widget and sends the user's actions back. The model's
 * change observer calls show, which rebuilds the rows only when the texts differ, then copies the
 * selection, the enabled state and the visibility. A row the user selects becomes the model's
 * current index. Double clicks and the site button only emit signals, which connectStarts routes
 * to a TestTrackStart.
 */
#include "prep/ui/BtbTrackListView.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "prep/StartButtonControls.h"
#include "prep/TestTrackStart.h"

namespace pb {

BtbTrackListView::BtbTrackListView(StartButtonControls& controls, QWidget* parent)
    : QWidget(parent), m_controls(controls)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QHBoxLayout;
    layout->addLayout(caption);
    caption->addWidget(new QLabel(tr("BTB TRACKS TEST (RXTarvo)"), this), 1);
    auto* site = new QPushButton(tr("BTB"), this);
    site->setObjectName(QStringLiteral("ImgBTB"));
    caption->addWidget(site);
    connect(site, &QPushButton::clicked, this, &BtbTrackListView::toolSiteClicked);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstBTB"));
    layout->addWidget(m_list);
    // Writing the index may call the observer and show, which blocks the list's signals while it
    // updates, so the two never loop.
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { m_controls.lstBTB.setCurrentIndex(row); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &BtbTrackListView::trackDoubleClicked);

    m_controls.lstBTB.setChangeObserver([this] { show(); });
    show();
}

BtbTrackListView::~BtbTrackListView()
{
    // The model outlives the window's widgets.
    m_controls.lstBTB.setChangeObserver({});
}

void BtbTrackListView::show()
{
    const ChoiceList& model = m_controls.lstBTB;
    // The blocker keeps clear, addItems and setCurrentRow from writing rows back into the model.
    const QSignalBlocker blocker(m_list);
    QStringList texts;
    for (const ChoiceList::Item& item : model.items()) {
        texts << item.text;
    }
    QStringList shown;
    for (int row = 0; row < m_list->count(); ++row) {
        shown << m_list->item(row)->text();
    }
    // Comparing the texts first keeps the existing rows when only the selection or the state
    // changed.
    if (shown != texts) {
        m_list->clear();
        m_list->addItems(texts);
    }
    m_list->setCurrentRow(model.currentIndex());
    m_list->setEnabled(model.isEnabled());
    m_list->setVisible(model.isVisible());
}

void BtbTrackListView::connectStarts(TestTrackStart& testTrack)
{
    connect(this, &BtbTrackListView::trackDoubleClicked, this, [&testTrack] { testTrack.lstBTB_DblClick(); });
    connect(this, &BtbTrackListView::toolSiteClicked, this, [&testTrack] { testTrack.ImgBTB_Click(); });
}

} // namespace pb
