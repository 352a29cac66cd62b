/*
 * Builds the personal records panel as a grid and keeps its labels in step with the RecordsPanel
 * model. Row 0 holds the column headings and, in column 8, the refresh and close buttons. Rows 1
 * to 3 each hold a caption and six value labels, row 1 also holds the session's name in column 7,
 * and a nested grid spanning those rows in column 8 holds the three mileage figures. The
 * constructor connects the model's changed signal to redraw and draws once, so the labels show the
 * model's texts from the start; every label is a named child of this widget, which label() relies
 * on.
 */
#include "results/ui/RecordsPanelView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include "results/RecordsPanel.h"

namespace pb {
namespace {

// The panel's labels show the records database's texts (a session's name as the server gave it)
// and the language file's captions: their characters, never markup.
QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text, so a session name holding characters such as "<b>" is shown as typed and not
    // read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* valueLabel(const QString& name, QWidget* parent)
{
    QLabel* label = namedLabel(name, RecordsPanel::placeholderTime(), parent);
    label->setAlignment(Qt::AlignCenter);
    // The label never gets narrower than a time in the "00:00.00" shape plus 12 pixels, so the
    // placeholder and real times keep the same column width.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00:00.00")) + 12);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

QToolButton* imageButton(const QString& name, QStyle::StandardPixmap icon, const QString& tip,
                         QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // The icon comes from the parent's style, so the parent must not be null here.
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

RecordsPanelView::RecordsPanelView(RecordsPanel& panel, QWidget* parent) : QWidget(parent), m_panel(panel)
{
    setObjectName(QStringLiteral("picChrono"));
    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(3);

    // Headings fill columns 1 to 6, leaving column 0 for the row captions; their order is the
    // order in which buildRow places a row's labels.
    const QStringList headings = {QStringLiteral("Split 1"),  QStringLiteral("Split 2"),
                                  QStringLiteral("Time"),     QStringLiteral("Sector 2"),
                                  QStringLiteral("Sector 3"), QStringLiteral("Date")};
    for (int i = 0; i < headings.size(); ++i) {
        auto* heading = new QLabel(headings[i], this);
        heading->setAlignment(Qt::AlignCenter);
        m_grid->addWidget(heading, 0, i + 1);
    }
    // The row's caption goes in column 0, and the session's name gets the column just right of the
    // date.
    buildRow(1, QStringLiteral("lblChronoSess"), QStringLiteral("Session :"), QStringLiteral("sess"),
             m_session);
    m_sessionName = namedLabel(QStringLiteral("Lblnomsess"), QStringLiteral("-"), this);
    m_grid->addWidget(m_sessionName, 1, 7);
    buildRow(2, QStringLiteral("lblChronoRecos"), QStringLiteral("Recognitions :"), QStringLiteral("reco"),
             m_practice);
    buildRow(3, QStringLiteral("lblChronoBest"), QStringLiteral("Better Absolute Time :"),
             QStringLiteral("MTA"), m_ideal);

    auto* mileage = new QGridLayout;
    mileage->setHorizontalSpacing(10);
    m_kmTotal = mileageLabel(*mileage, 0, QStringLiteral("lblKiloTotal"), QStringLiteral("Total mileage :"),
                             QStringLiteral("Lblkmtotal"));
    m_kmCar = mileageLabel(*mileage, 1, QStringLiteral("lblKiloAuto"),
                           QStringLiteral("Mileage with this car :"), QStringLiteral("Lblkmauto"));
    m_kmStage = mileageLabel(*mileage, 2, QStringLiteral("lblKiloES"),
                             QStringLiteral("Mileage on this stage :"), QStringLiteral("LblkmES"));
    // The mileage grid spans rows 1 to 3 of column 8, beside the three rows of times.
    m_grid->addLayout(mileage, 1, 8, 3, 1);

    auto* buttons = new QHBoxLayout;
    QToolButton* refresh = imageButton(QStringLiteral("ChronoRefresh"), QStyle::SP_BrowserReload,
                                       QStringLiteral("Refresh Zazere Vorovud"), this);
    QToolButton* close = imageButton(QStringLiteral("btnCloseChrono"), QStyle::SP_TitleBarCloseButton,
                                     QStringLiteral("Close"), this);
    buttons->addWidget(refresh);
    buttons->addWidget(close);
    // Column 8 takes all extra width, so the time columns keep their fitted widths and the buttons
    // stay at the right edge.
    m_grid->addLayout(buttons, 0, 8, Qt::AlignRight);
    m_grid->setColumnStretch(8, 1);

    connect(refresh, &QToolButton::clicked, this, &RecordsPanelView::refreshClicked);
    connect(close, &QToolButton::clicked, this, &RecordsPanelView::closeClicked);
    // Every change of the model rewrites every label; the first call fills them before the model
    // has changed at all.
    connect(&m_panel, &RecordsPanel::changed, this, &RecordsPanelView::redraw);
    redraw();
}

QLabel* RecordsPanelView::label(const QString& controlName) const
{
    // Returns null when no child label carries that name.
    return findChild<QLabel*>(controlName);
}

void RecordsPanelView::buildRow(int row, const QString& captionName, const QString& caption,
                                const QString& suffix, RowLabels& labels)
{
    m_grid->addWidget(namedLabel(captionName, caption, this), row, 0);
    // Each label's name is a prefix plus the row's suffix: "LblSp1" with "sess" gives
    // "LblSp1sess", so the same prefixes serve all three rows.
    labels.split1 = valueLabel(QStringLiteral("LblSp1") + suffix, this);
    labels.split2 = valueLabel(QStringLiteral("LblSp2") + suffix, this);
    labels.time = valueLabel(QStringLiteral("LblFT") + suffix, this);
    labels.sector2 = valueLabel(QStringLiteral("LblI2") + suffix, this);
    labels.sector3 = valueLabel(QStringLiteral("LblI3") + suffix, this);
    // Unlike the times, the date starts empty rather than with a placeholder.
    labels.date = namedLabel(QStringLiteral("LblDat") + suffix, QString(), this);
    // Labels take columns 1 to 6, under the headings in the same order.
    int column = 1;
    for (QLabel* label :
         {labels.split1, labels.split2, labels.time, labels.sector2, labels.sector3, labels.date}) {
        m_grid->addWidget(label, row, column++);
    }
}

QLabel* RecordsPanelView::mileageLabel(QGridLayout& grid, int row, const QString& captionName,
                                       const QString& caption, const QString& valueName)
{
    grid.addWidget(namedLabel(captionName, caption, this), row, 0);
    // The figure shows the model's mileage placeholder until the first redraw and sits
    // right-aligned in column 1 of the nested grid.
    QLabel* value = namedLabel(valueName, RecordsPanel::placeholderKm(), this);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid.addWidget(value, row, 1);
    return value;
}

void RecordsPanelView::show(const RowLabels& labels, const RecordsRowTexts& texts)
{
    labels.split1->setText(texts.split1);
    labels.split2->setText(texts.split2);
    labels.time->setText(texts.time);
    labels.sector2->setText(texts.sector2);
    labels.sector3->setText(texts.sector3);
    labels.date->setText(texts.date);
}

void RecordsPanelView::redraw()
{
    // The whole set of texts is read each time, so redraw needs no record of what changed.
    const RecordsPanelTexts& texts = m_panel.texts();
    show(m_session, texts.session);
    show(m_practice, texts.practice);
    show(m_ideal, texts.ideal);
    m_sessionName->setText(texts.sessionName);
    m_kmTotal->setText(texts.kmTotal);
    m_kmCar->setText(texts.kmCar);
    m_kmStage->setText(texts.kmStage);
}

} // namespace pb
