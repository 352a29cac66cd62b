#pragma once

#include <vector>

#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace pb {

// One stage the driver can run. The field names and widths follow the record the rest of the
// program (settings, server reports, executable name slots) was built around; numbers are
// positions in the choice panel's fixed lists unless said otherwise.
struct StageInfo
{
    QString Name;             // as the itinerary and stage texts show it
    QString ForfeitTime;      // "mm:ss.cc" booked when the stage is not finished; posted unchanged
    QString ExeName;          // written into the stage's name slot of the game executable; may be empty
    qint16 ExeNameBytes = 0;  // size of that slot, the number of bytes written; 0: no slot
    qint32 ExeNameOffset = 0; // file offset of the slot; 0 where there is no slot
    QString LengthKm;         // kilometres, made with the user's number format ("6.1", "6,1", "7")
    qint16 Extra1 = 0;        // carried for record compatibility; nothing reads them
    qint16 Extra2 = 0;
    qint16 TyreBaseNormal = 0; // first tyre of the stage's family: 0 tarmac, 3 gravel, 6 snow
    qint16 Extra3 = 0;
    qint16 TyreBaseMix = 0;   // the same under the Mix Mod
    qint16 BtbPack = 0;       // BTB stage pack 1..5 holding the stage; 0: game or package stage
    qint16 ForcedMod = 0;     // mod position the stage imposes; 0: none
    QString TrackFolder;      // below the game's Maps folder, backslash separated
    qint16 TrackId = 0;       // game map entry pointed at TrackFolder before a start
    qint16 ForcedWeather = 0; // imposed weather position + 1; 0: none
    qint16 ForcedLight = 0;   // imposed light position + 1; 0: none
    qint16 BannedWeather = 0; // weather position the stage refuses; 0: none
    qint16 BannedMod = 0;     // mod position the stage refuses; 0: none
    qint16 StartProgress = 0; // progress percent the game reports while the car waits at the start
    qint16 BannedLight = 0;   // light position the stage refuses; 0: none

    bool operator==(const StageInfo&) const = default;
};

// The fixed catalogue of stages, addressed by (country group, stage position): the positions
// selected in the country list and in the stage list. It reads as empty until InitStages has
// run, and every address without a stage (including negative ones and those past the
// declared extent) reads as an empty record: texts empty, numbers 0.
class StageTable
{
public:
    // The extent the table was declared with; only groups 0..13 hold stages.
    static constexpr int kGroupSlots = 41;
    static constexpr int kStageSlots = 81;
    static constexpr int kGroupCount = 14;

    // Writes every record. Lengths are made with the given number format; running it again
    // with the same format leaves the table as it was. A refill writes the records in place, so
    // a reference from at() stays valid for the table's life.
    void InitStages(const QLocale& locale = QLocale());

    const StageInfo& at(int group, int stage) const;
    // Number of stages of a group; 0 for a group without stages or before InitStages.
    int stageCount(int group) const;
    bool isFilled() const { return !m_groups.empty(); }

private:
    std::vector<std::vector<StageInfo>> m_groups;
};

// The country list entry of a group ("Finland" ... "BTB Stages 5"); empty outside 0..13.
QString countryGroupName(int group);

} // namespace pb
