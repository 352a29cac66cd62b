#pragma once

#include <QString>
#include <QtGlobal>

namespace pb {

// The run handed to the personal records: who drove what where, set by each start, and how far
// and how fast, set by the stage timing loop. A start replaces the whole record.
struct RunRecord
{
    // Identity, set by the start.
    QString RunDriver;   // driver number, " - ", login name
    QString RunStageKey; // country index "_" stage index, e.g. "3_5": names the stage's records table
    QString RunCar;      // the car's name
    QString RunPack;     // the car pack's name
    qint16 RunCarSlot = 0;
    qint16 RunMod = 0;
    qint16 RunWeather = 0; // weather list position, 7 stored as 0
    qint16 RunTyre = 0;
    qint16 RunLight = 0;
    QString RunSession; // the rally or session, empty outside one

    // Times, set while the run goes on: time texts, empty where the run did not get there.
    QString RunSplit1;
    QString RunSplit2;
    QString RunTime;
    qint16 RunProgress = 0; // percent of the stage driven

    bool operator==(const RunRecord&) const = default;
};

} // namespace pb
