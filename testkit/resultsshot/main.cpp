// Shows the records panel over a records database with a few runs, and the live pane, and saves a
// picture of each:
//   results-screenshot <records.png> <live.png>

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include "fakes/FakeLiveBrowser.h"
#include "results/LivePages.h"
#include "results/RecordsPanel.h"
#include "results/RecordsSave.h"
#include "results/RecordsSchema.h"
#include "results/SqliteRecordsDatabase.h"
#include "results/ui/LivePaneView.h"
#include "results/ui/RecordsPanelView.h"

namespace {

// Builds a finished run (progress 100) for a fixed driver, stage key "3_1", car, pack, slot and
// mod; only the splits, the time and the session differ.
pb::RunRecord run(const char* split1, const char* split2, const char* time, const char* session)
{
    pb::RunRecord r;
    r.RunDriver = QStringLiteral("1042 - Demo Driver");
    r.RunStageKey = QStringLiteral("3_1");
    r.RunCar = QStringLiteral("Audi Quattro S1");
    r.RunPack = QStringLiteral("Group B Legends");
    r.RunCarSlot = 1;
    r.RunMod = 2;
    r.RunSplit1 = QString::fromLatin1(split1);
    r.RunSplit2 = QString::fromLatin1(split2);
    r.RunTime = QString::fromLatin1(time);
    r.RunSession = QString::fromLatin1(session);
    r.RunProgress = 100;
    return r;
}

// The widget is shown and events are processed so that grab() gets a laid-out widget.
bool save(QWidget& widget, const char* path)
{
    widget.show();
    QApplication::processEvents();
    if (!widget.grab().save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "cannot save %s\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: results-screenshot <records.png> <live.png>\n");
        return 2;
    }
    QTemporaryDir game;
    // The Chronos folder is made before the records database is created.
    QDir(game.path()).mkpath(QStringLiteral("Chronos"));
    pb::SqliteRecordsDatabase db(pb::SqliteRecordsDatabase::pathIn(game.path()));
    if (const pb::Status made = pb::createRecordsDatabase(db.path()); !made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.message()));
        return 1;
    }
    // A fixed UK English locale keeps the saved dates and times the same on every machine.
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    // minute += 9 gives the three runs the times 21:09:33, 21:18:33 and 21:27:33, in list order.
    int minute = 0;
    for (pb::RunRecord r :
         {run("01:02.14", "02:11.80", "03:05.47", ""), run("01:00.52", "02:13.05", "03:04.11", ""),
          run("01:01.33", "02:09.76", "03:03.90", "Winter_Cup_2010")}) {
        (void)pb::SaveRunToChronos(db, r, true, QDateTime(QDate(2010, 8, 5), QTime(21, minute += 9, 33)),
                                   locale);
    }
    // The version callback returns "6.1" for any pair of numbers.
    pb::RecordsPanel panel(
        db, [](int, int) { return QStringLiteral("6.1"); }, locale);
    pb::RecordsPanelInput input;
    input.useChronoManager = true;
    input.driverNumber = QStringLiteral("1042");
    input.loginName = QStringLiteral("Demo Driver");
    // Country 3 and stage 1 match the runs' stage key "3_1", together with their pack, car slot 1
    // and mod 2.
    input.choice = {3, 1, QStringLiteral("Group B Legends"), 1, 2, 0, 0, 0};
    (void)panel.ShowChronoRecords(input);
    pb::RecordsPanelView records(panel);
    records.setWindowTitle(QStringLiteral("Personal records"));

    pb::testkit::FakeLiveBrowser browser;
    pb::LivePages pages(browser, [] {
        return pb::LiveConnection{2,
                                  QStringLiteral("http://127.0.0.1/"),
                                  {},
                                  QStringLiteral("1042"),
                                  QStringLiteral("Demo Driver")};
    });
    // The session name is the same as the third run's.
    pages.FillLiveStageList(true, QStringLiteral("Winter_Cup_2010"), 3);
    pb::LivePaneView live(pages);
    // A plain label fills the browser slot, so the pane has a fixed 760×240 page area.
    auto* page = new QLabel(QStringLiteral("(the live page shows here)"));
    page->setAlignment(Qt::AlignCenter);
    page->setMinimumSize(760, 240);
    page->setStyleSheet(QStringLiteral("background: white; color: gray;"));
    live.setBrowserWidget(page);
    live.setWindowTitle(QStringLiteral("Live results"));

    // && short-circuits: if the records picture fails, the live picture is not saved, and the exit
    // code is 1 either way.
    return save(records, argv[1]) && save(live, argv[2]) ? 0 : 1;
}
