#include "prep/ui/FreePlayStartsView.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "prep/PlayAloneStart.h"
#include "prep/StageStart.h"
#include "prep/StartButtonControls.h"

namespace pb {

FreePlayStartsView::FreePlayStartsView(StartButtonControls& controls, QWidget* parent)
    : QWidget(parent), m_controls(controls)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_go = new QPushButton(tr("GO"), this);
    m_go->setObjectName(QStringLiteral("cmdLocal"));
    QFont bold = m_go->font();
    bold.setBold(true);
    m_go->setFont(bold);
    auto* wrong = new QPushButton(tr("RBRWrong + Tyre"), this);
    wrong->setObjectName(QStringLiteral("cmdRBRWrong"));
    layout->addWidget(m_go);
    layout->addWidget(wrong);
    connect(m_go, &QPushButton::clicked, this, &FreePlayStartsView::localStartClicked);
    connect(wrong, &QPushButton::clicked, this, &FreePlayStartsView::rbrWrongClicked);

    m_controls.cmdLocal.setChangeObserver([this] { show(); });
    show();
}

FreePlayStartsView::~FreePlayStartsView()
{
    // The model outlives the window's widgets.
    m_controls.cmdLocal.setChangeObserver({});
}

void FreePlayStartsView::show()
{
    m_go->setEnabled(m_controls.cmdLocal.isEnabled());
    m_go->setVisible(m_controls.cmdLocal.isVisible());
}

void FreePlayStartsView::connectStarts(StageStart& stageStart, ToolLaunchers& tools)
{
    connect(this, &FreePlayStartsView::localStartClicked, this,
            [&stageStart] { stageStart.cmdLocal_Click(); });
    connect(this, &FreePlayStartsView::rbrWrongClicked, this, [&tools] { tools.cmdRBRWrong_Click(); });
}

} // namespace pb
