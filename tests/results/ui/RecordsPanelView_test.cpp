/*
 * Checks that RecordsPanelView shows the texts of a RecordsPanel in labels found by object name,
 * and turns its tool-button clicks into refreshClicked and closeClicked. The fake database hands
 * the panel one stored row and one mileage row. The labels are read once before any show and once
 * after ShowChronoRecords.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "fakes/FakeRecordsDatabase.h"
#include "results/RecordsPanel.h"
#include "results/ui/RecordsPanelView.h"
#include "support/ShownAsWritten.h"

using namespace pb;

namespace {

TEST(RecordsPanelView, ShowsTheModelInTheNamedLabelsAndPassesClicksOn)
{
    testkit::FakeRecordsDatabase db;
    StoredRow row;
    row.id = 1;
    row.set(QStringLiteral("SSplit1"), QStringLiteral("01:00.00"));
    // A session's name as the server gave it, characters that look like markup and all.
    row.set(QStringLiteral("Ssession"), QStringLiteral("<b>Winter</b> & <i>Cup</i>"));
    row.set(QStringLiteral("MTime"), QStringLiteral("03:00.00"));
    row.set(QStringLiteral("RDate"), QStringLiteral("05/08/2010 21:07:33"));
    db.row = row;
    db.mileage = {{QStringLiteral("3_5"), QStringLiteral("2.5")}};
    // The lambda returns "10.2" for any pair of ints.
    RecordsPanel panel(
        db, [](int, int) { return QStringLiteral("10.2"); },
        QLocale(QLocale::English, QLocale::UnitedStates));
    RecordsPanelView view(panel);
    // Before anything is shown, the labels hold placeholders: "--:--.--" for times and "-- km" for
    // distances.
    EXPECT_EQ(view.label(QStringLiteral("LblSp1sess"))->text(), "--:--.--");
    EXPECT_EQ(view.label(QStringLiteral("Lblkmtotal"))->text(), "-- km");
    EXPECT_EQ(view.label(QStringLiteral("lblChronoBest"))->text(), "Better Absolute Time :");

    RecordsPanelInput input;
    input.useChronoManager = true;
    (void)panel.ShowChronoRecords(input);
    EXPECT_EQ(view.label(QStringLiteral("LblSp1sess"))->text(), "01:00.00");
    // The session name has to appear character for character, markup included, not rendered as
    // formatting.
    testfixture::expectShownAsWritten(view.label(QStringLiteral("Lblnomsess")),
                                      QStringLiteral("<b>Winter</b> & <i>Cup</i>"));
    EXPECT_EQ(view.label(QStringLiteral("LblFTMTA"))->text(), "03:00.00");
    // The stored RDate is shown after a "Le " prefix.
    EXPECT_EQ(view.label(QStringLiteral("LblDatreco"))->text(), "Le 05/08/2010 21:07:33");
    // The row has no session date, so that label is empty, while the missing I3 record falls back
    // to the time placeholder.
    EXPECT_EQ(view.label(QStringLiteral("LblDatsess"))->text(), "");
    EXPECT_EQ(view.label(QStringLiteral("LblI3reco"))->text(), "--:--.--");
    // The expected 25.5 km equals the mileage counter 2.5 times the 10.2 the lambda returns.
    EXPECT_EQ(view.label(QStringLiteral("LblkmES"))->text(), "25.5 km");

    int refreshes = 0;
    int closes = 0;
    QObject::connect(&view, &RecordsPanelView::refreshClicked, [&refreshes] { ++refreshes; });
    QObject::connect(&view, &RecordsPanelView::closeClicked, [&closes] { ++closes; });
    view.findChild<QToolButton*>(QStringLiteral("ChronoRefresh"))->click();
    view.findChild<QToolButton*>(QStringLiteral("btnCloseChrono"))->click();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(view.findChild<QToolButton*>(QStringLiteral("ChronoRefresh"))->toolTip(),
              "Refresh Zazere Vorovud");
}

} // namespace
