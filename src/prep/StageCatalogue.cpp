/*
 * Builds the stage catalogue from a constant row table. InitStages sorts the rows into one vector
 * per group, turning each into a StageInfo with its length written in the given locale, and
 * StageTable keeps these vectors. Lookups by group and stage index go through at() and
 * stageCount(), which answer out-of-range indexes with a shared empty record or 0 instead of
 * failing. countryGroupName gives a group's name from a parallel name array. InitStages must run
 * before lookups find any stage; calling it again rewrites the existing records in place, so
 * references handed out earlier stay valid.
 */
#include "prep/StageCatalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace pb {
namespace {

// One catalogue line as it is written below; Extra1..3 are left 0, nothing reads them.
struct RawStage
{
    // Index of the group. InitStages asserts it lies in 0..kGroupCount-1 and uses it to pick the
    // vector the row goes into.
    int group;
    // Must equal the number of rows already placed in the group, as InitStages asserts, so a
    // group's rows run 0, 1, 2 without gap or repeat. The row's position in its vector is then its
    // stage index for at().
    int stage;
    // Text shown as the stage's name, copied into Name unchanged.
    const char* name;
    // Kept as the text written here, such as 08:48.00; InitStages does not parse it.
    const char* forfeitTime;
    // May be empty, as for Rally School and Diamond Creek II, and those rows also carry 0 in the
    // two fields after it. Several rows give a shortened name that differs from the stage name.
    const char* exeName;
    // Copied unchanged into ExeNameBytes; nothing here checks it against the length of exeName.
    qint16 exeNameBytes;
    // Copied unchanged into ExeNameOffset; many rows share one value.
    qint32 exeNameOffset;
    // The only number turned into text: InitStages writes it in the caller's locale, so 0.7
    // becomes 0,7 where the decimal separator is a comma.
    double lengthKm;
    // Copied unchanged, as is the mix value after it; both use only 0, 3 or 6 in this table.
    qint16 tyreBaseNormal;
    qint16 tyreBaseMix;
    // Non-zero, 1 to 5, only in the three BTB groups (10, 11 and 13); every other row has 0.
    qint16 btbPack;
    // Copied unchanged; the table uses 0, 2 and 4, and every BTB row has 4.
    qint16 forcedMod;
    // Relative path with backslash separators, such as SuperS\S4\track-33. One folder may serve
    // many rows, as track-41 does for every BTB row.
    const char* trackFolder;
    // Not derived from the folder name: Pribram's folder is track-92 with id 42, and Hualapai
    // Nation's is track-64 with id 66.
    qint16 trackId;
    // Copied unchanged; non-zero values occur only in groups 8 and later.
    qint16 forcedWeather;
    // 1 exactly in the BTB rows of groups 10, 11 and 13, and 0 in every other row.
    qint16 forcedLight;
    // 2 in every Australia row and in seven other rows, 0 elsewhere.
    qint16 bannedWeather;
    // Canyon is the only row with a non-zero value.
    qint16 bannedMod;
    // Copied unchanged. Most rows have 1, the BTB rows and Tanner have 0, and a few rows have
    // larger values, such as 47 in the hill-climb group.
    qint16 startProgress;
};

// group, stage, name, forfeit time, exe name, slot bytes, slot offset, length km, tyre base normal,
// tyre base mix, BTB pack, forced mod, track folder, track id, forced weather, forced light,
// banned weather, banned mod, start progress.
// Groups must appear in order and stages in order within a group: the stage list shows them so.
// clang-format off
constexpr RawStage kStages[] = {
    // 0 Finland
    {0, 0, "Kaihuavaara", "08:48.00", "Kaihuavaara", 21, 0x33140C, 6.1, 6, 6, 0, 0, "track-10", 10, 0, 0, 0, 0, 1},
    {0, 1, "Mustaselka", "09:54.00", "Mustaselka", 19, 0x3313F4, 7.9, 6, 6, 0, 0, "track-11", 11, 0, 0, 0, 0, 1},
    {0, 2, "Sikakama", "10:30.00", "Sikakama", 15, 0x3313E0, 10.2, 6, 6, 0, 0, "track-12", 12, 0, 0, 0, 0, 1},
    {0, 3, "Autiovaara", "08:22.00", "Autiovaara", 19, 0x3313C8, 6.1, 6, 6, 0, 0, "track-13", 13, 0, 0, 0, 0, 1},
    {0, 4, "Kaihuavaara II", "08:49.00", "Kaihuavaara II", 27, 0x3313A8, 6.1, 6, 6, 0, 0, "track-14", 14, 0, 0, 0, 0, 1},
    {0, 5, "Mustaselka II", "09:51.00", "Mustaselka II", 25, 0x33138C, 7.7, 6, 6, 0, 0, "track-15", 15, 0, 0, 0, 0, 1},
    {0, 6, "Sikakama II", "10:30.00", "Sika II", 15, 0x3313E0, 10.1, 6, 6, 0, 0, "NS\\track-12", 12, 0, 0, 0, 0, 1},
    {0, 7, "Autiovaara II", "08:22.00", "Autio II", 19, 0x3313C8, 6.1, 6, 6, 0, 0, "NS\\track-13", 13, 0, 0, 0, 0, 1},
    // 1 England
    {1, 0, "Harwood Forest", "08:27.00", "Harwood Forest", 27, 0x331368, 6.1, 3, 3, 0, 0, "track-20", 20, 0, 0, 0, 0, 1},
    {1, 1, "Falstone", "08:45.00", "Falstone", 15, 0x331354, 6.6, 3, 3, 0, 0, "track-21", 21, 0, 0, 0, 0, 1},
    {1, 2, "Chirdonhead", "10:30.00", "Chirdonhead", 21, 0x33133C, 7, 3, 3, 0, 0, "track-22", 22, 0, 0, 0, 0, 1},
    {1, 3, "Shepherds Shield", "07:32.00", "Shepherds Shield", 31, 0x331318, 4.8, 3, 3, 0, 0, "track-23", 23, 0, 0, 0, 0, 1},
    {1, 4, "Harwood Forest II", "08:25.00", "Harwood Forest II", 33, 0x3312F4, 5.9, 3, 3, 0, 0, "track-24", 24, 0, 0, 0, 0, 1},
    {1, 5, "Chirdonhead II", "08:18.00", "Chirdonhead II", 27, 0x3312D4, 6.9, 3, 3, 0, 0, "track-25", 25, 0, 0, 0, 0, 1},
    {1, 6, "Rally School", "04:30.00", "", 0, 0, 2.2, 3, 0, 0, 0, "track-71", 71, 0, 0, 2, 0, 1},
    {1, 7, "Rally School II", "04:30.00", "", 0, 0, 2.1, 3, 0, 0, 0, "track-90", 71, 0, 0, 2, 0, 2},
    {1, 8, "Falstone II", "08:45.00", "Falst II", 15, 0x331354, 6.5, 3, 3, 0, 0, "NS\\track-21", 21, 0, 0, 0, 0, 1},
    {1, 9, "Shepherds Shield II", "07:32.00", "Shepherds II", 31, 0x331318, 4.7, 3, 3, 0, 0, "NS\\track-23", 23, 0, 0, 0, 0, 1},
    // 2 Australia
    {2, 0, "NewBobs", "10:22.00", "NewBobs", 13, 0x3312C4, 10.1, 3, 3, 0, 0, "track-31", 31, 0, 0, 2, 0, 1},
    {2, 1, "Greenhills", "08:24.00", "Greenhills", 19, 0x3312AC, 6, 3, 3, 0, 0, "track-32", 32, 0, 0, 2, 0, 1},
    {2, 2, "Mineshaft", "09:55.00", "Mineshaft", 17, 0x331298, 8.2, 3, 3, 0, 0, "track-33", 33, 0, 0, 2, 0, 1},
    {2, 3, "East-West", "11:17.00", "East-West", 17, 0x331284, 9.5, 3, 3, 0, 0, "track-34", 34, 0, 0, 2, 0, 1},
    {2, 4, "NewBobs II", "10:14.00", "NewBobs II", 19, 0x33126C, 10, 3, 3, 0, 0, "track-35", 35, 0, 0, 2, 0, 1},
    {2, 5, "East-West II", "11:22.00", "East-West II", 23, 0x331250, 9.6, 3, 3, 0, 0, "track-36", 36, 0, 0, 2, 0, 1},
    {2, 6, "Mineshaft II", "09:55.00", "Mines II", 17, 0x331298, 8.3, 3, 3, 0, 0, "NS\\track-33", 33, 0, 0, 2, 0, 1},
    {2, 7, "Greenhills II", "08:24.00", "Green II", 19, 0x3312AC, 6.1, 3, 3, 0, 0, "NS\\track-32", 32, 0, 0, 2, 0, 1},
    // 3 France
    {3, 0, "Cote d'Arbroz", "07:32.00", "Cote d'Arbroz", 25, 0x331234, 4.5, 0, 3, 0, 0, "track-41", 41, 0, 0, 0, 0, 1},
    {3, 1, "Joux Verte", "10:05.00", "Joux Verte", 19, 0x33121C, 7.9, 0, 3, 0, 0, "track-42", 42, 0, 0, 0, 0, 1},
    {3, 2, "Bisanne", "09:05.00", "Bisanne", 13, 0x33120C, 5.6, 0, 3, 0, 0, "track-43", 43, 0, 0, 0, 0, 1},
    {3, 3, "Joux Plane", "10:28.00", "Joux Plane", 19, 0x3311F4, 11.1, 0, 3, 0, 0, "track-44", 44, 0, 0, 0, 0, 1},
    {3, 4, "Joux Verte II", "09:57.00", "Joux Verte II", 25, 0x3311D8, 7.8, 0, 3, 0, 0, "track-45", 45, 0, 0, 0, 0, 1},
    {3, 5, "Cote d'Arbroz II", "07:29.00", "Cote d'Arbroz II", 31, 0x3311B4, 4.3, 0, 3, 0, 0, "track-46", 46, 0, 0, 0, 0, 1},
    {3, 6, "Bisanne II", "09:05.00", "Bis II", 13, 0x33120C, 5.7, 0, 3, 0, 0, "NS\\track-43", 43, 0, 0, 0, 0, 1},
    {3, 7, "Joux Plane II", "10:28.00", "J Plane II", 19, 0x3311F4, 11.2, 0, 3, 0, 0, "NS\\track-44", 44, 0, 0, 0, 0, 1},
    // 4 Japan
    {4, 0, "Noiker", "12:25.00", "Noiker", 11, 0x3311A4, 13.8, 3, 3, 0, 0, "track-51", 51, 0, 0, 0, 0, 1},
    {4, 1, "Sipirkakim", "09:51.00", "Sipirkakim", 19, 0x33118C, 8.7, 3, 0, 0, 0, "track-52", 52, 0, 0, 0, 0, 1},
    {4, 2, "Pirka Menoko", "09:47.00", "Pirka Menoko", 23, 0x331170, 6.7, 3, 3, 0, 0, "track-53", 53, 0, 0, 0, 0, 1},
    {4, 3, "Tanner", "07:56.00", "Tanner", 11, 0x331160, 3.9, 3, 3, 0, 0, "track-54", 54, 0, 0, 0, 0, 0},
    {4, 4, "Noiker II", "12:26.00", "Noiker II", 17, 0x33114C, 13.7, 3, 3, 0, 0, "track-55", 55, 0, 0, 0, 0, 1},
    {4, 5, "Tanner II", "07:56.00", "Tanner II", 17, 0x331138, 4, 3, 3, 0, 0, "track-56", 56, 0, 0, 0, 0, 1},
    {4, 6, "Sipirkakim II", "09:51.00", "Sipir II", 19, 0x33118C, 8.7, 3, 0, 0, 0, "NS\\track-52", 52, 0, 0, 2, 0, 1},
    {4, 7, "Pirka Menoko II", "09:47.00", "Pirka II", 23, 0x331170, 6.5, 3, 3, 0, 0, "NS\\track-53", 53, 0, 0, 0, 0, 1},
    // 5 USA
    {5, 0, "Fraizer Wells", "07:01.00", "Fraizer Wells", 25, 0x33111C, 5, 3, 3, 0, 0, "track-61", 61, 0, 0, 0, 0, 1},
    {5, 1, "Prospect Ridge", "09:13.00", "Prospect Ridge", 27, 0x3310FC, 7.8, 3, 3, 0, 0, "track-62", 62, 0, 0, 0, 0, 1},
    {5, 2, "Diamond Creek", "07:57.00", "Diamond Creek", 25, 0x3310E0, 7.1, 3, 3, 0, 0, "track-63", 63, 0, 0, 0, 0, 1},
    {5, 3, "Hualapai Nation", "08:55.00", "Hualapai Nation", 31, 0x331078, 8.6, 3, 3, 0, 0, "track-64", 66, 0, 0, 0, 0, 1},
    {5, 4, "Prospect Ridge II", "09:15.00", "Prospect Ridge II", 33, 0x33109C, 7.9, 3, 3, 0, 0, "track-41", 41, 0, 0, 0, 0, 1},
    {5, 5, "Diamond Creek II", "07:53.00", "", 0, 0, 6.8, 3, 3, 0, 0, "track-66", 66, 0, 0, 0, 0, 1},
    {5, 6, "Hualapai Nation II", "08:55.00", "Hualapai II", 31, 0x331078, 8.7, 3, 3, 0, 0, "NS\\track-64", 66, 0, 0, 0, 0, 1},
    {5, 7, "Fraizer Wells II", "07:01.00", "Fraizer II", 25, 0x33111C, 5.1, 3, 3, 0, 0, "NS\\track-61", 61, 0, 0, 2, 0, 1},
    // 6 New Stages
    {6, 0, "Pribram", "09:47.00", "Pribram", 19, 0x33121C, 9.1, 0, 0, 0, 0, "track-92", 42, 0, 0, 0, 0, 1},
    {6, 1, "Canyon", "04:30.00", "Canyon", 23, 0x331250, 2.1, 3, 0, 0, 0, "track-1000", 36, 0, 0, 2, 3, 1},
    {6, 2, "Pribram R", "09:47.00", "Pribram R", 25, 0x331234, 9.1, 0, 0, 0, 0, "NS\\track-92", 41, 0, 0, 0, 0, 1},
    {6, 3, "PTD RallySprint", "07:56.00", "Rallysprint", 27, 0x3312D4, 5.1, 0, 0, 0, 4, "track-107", 25, 0, 0, 0, 0, 1},
    {6, 4, "Paddys", "07:32.00", "Paddys", 17, 0x331298, 4.9, 0, 0, 0, 4, "SuperS\\S4\\track-33", 33, 0, 0, 2, 0, 1},
    {6, 5, "Jourdain", "07:32.00", "Jourdain", 17, 0x331298, 5.5, 0, 0, 0, 2, "SuperS\\S5\\track-33", 33, 0, 0, 2, 0, 1},
    // 7 Hill Climb
    {7, 0, "Cote d'Arbroz v.1", "04:46.00", "Arbroz v1", 25, 0x331234, 2.3, 0, 3, 0, 0, "CC1\\track-41", 41, 0, 0, 0, 0, 6},
    {7, 1, "Joux Verte v.1", "06:02.00", "J Verte v1", 19, 0x33121C, 1.9, 0, 3, 0, 0, "CC1\\track-42", 42, 0, 0, 0, 0, 21},
    {7, 2, "Bisanne v.1", "05:32.00", "Bis v1", 13, 0x33120C, 1.6, 0, 3, 0, 0, "CC1\\track-43", 43, 0, 0, 0, 0, 8},
    {7, 3, "Joux Plane v.1", "06:14.00", "J Plane v1", 19, 0x3311F4, 3.8, 0, 3, 0, 0, "CC1\\track-44", 44, 0, 0, 0, 0, 1},
    {7, 4, "Bisanne v.2", "05:32.00", "Bis v2", 13, 0x33120C, 1.5, 0, 3, 0, 0, "CC2\\track-43", 43, 0, 0, 0, 0, 35},
    {7, 5, "Joux Verte v.2", "06:02.00", "J Verte v2", 25, 0x3311D8, 2.4, 0, 3, 0, 0, "CC2\\track-45", 45, 0, 0, 0, 0, 1},
    {7, 6, "Diamond Creek v.1", "04:58.00", "Diamond v1", 25, 0x3310E0, 3, 3, 3, 0, 0, "CC2\\track-63", 63, 0, 0, 0, 0, 1},
    {7, 7, "Prospect Ridge v.1", "05:36.00", "Prospect v1", 27, 0x3310FC, 1.8, 3, 3, 0, 0, "CC2\\track-62", 62, 0, 0, 0, 0, 1},
    {7, 8, "Joux Plane v.2", "06:14.00", "J Plane v2", 19, 0x3311F4, 3.8, 0, 3, 0, 0, "CC3\\track-44", 44, 0, 0, 0, 0, 1},
    {7, 9, "Bisanne v.3", "05:32.00", "Bis v3", 13, 0x33120C, 1.9, 0, 3, 0, 0, "CC3\\track-43", 43, 0, 0, 0, 0, 1},
    {7, 10, "Fraizer Wells v.1", "04:30.00", "Fraizer v1", 25, 0x33111C, 2.7, 3, 3, 0, 0, "CC3\\track-61", 61, 0, 0, 0, 0, 47},
    {7, 11, "Joux Verte v.3", "06:02.00", "J Verte v3", 19, 0x33121C, 2.2, 0, 3, 0, 0, "CC3\\track-42", 42, 0, 0, 0, 0, 1},
    // 8 Super Stages
    {8, 0, "Pribram S1", "06:07.00", "Pribram S1", 25, 0x331234, 2, 0, 0, 0, 0, "SuperS\\S1\\track-92", 41, 0, 0, 0, 0, 2},
    {8, 1, "Pribram S2", "05:56.00", "Pribram S2", 25, 0x331234, 2.7, 0, 0, 0, 0, "SuperS\\S2\\track-92", 41, 0, 0, 0, 0, 1},
    {8, 2, "Pribram S3", "06:45.00", "Pribram S3", 25, 0x331234, 4.2, 0, 0, 0, 0, "SuperS\\S3\\track-92", 41, 0, 0, 0, 0, 1},
    {8, 3, "Portugal SS18", "06:00.00", "Portugal SS18", 25, 0x331234, 2.3, 0, 0, 0, 4, "SuperS\\S4\\track-114", 41, 1, 0, 0, 0, 1},
    {8, 4, "QXI - Slalom PLP", "06:30.00", "Slalom PLP", 25, 0x331234, 1.5, 0, 0, 0, 4, "SuperS\\S6\\track-138", 41, 1, 0, 0, 0, 1},
    {8, 5, "Lyon-Gerland", "04:30.00", "Lyon-Gerl", 19, 0x3311F4, 0.7, 0, 0, 0, 4, "SuperS\\S7\\track-131", 44, 8, 0, 0, 0, 2},
    // 9 Ireland
    {9, 0, "QXI Drift", "06:30.00", "QXI Drift", 25, 0x331234, 2.8, 0, 0, 0, 4, "SuperS\\S6\\track-141", 41, 1, 0, 0, 0, 1},
    {9, 1, "QXI 1", "06:30.00", "QXI 1", 25, 0x331234, 1.5, 0, 0, 0, 4, "SuperS\\S6\\track-138", 41, 1, 0, 0, 0, 1},
    {9, 2, "QXI 2", "06:30.00", "QXI 2", 25, 0x331234, 1, 0, 0, 0, 4, "SuperS\\S6\\track-139", 41, 1, 0, 0, 0, 1},
    {9, 3, "QXI 3", "06:30.00", "QXI 3", 25, 0x331234, 1.8, 0, 0, 0, 4, "SuperS\\S6\\track-140", 41, 1, 0, 0, 0, 1},
    // 10 BTB Stages 1-2
    {10, 0, "La Iglesuela", "09:39.00", "La-Iglesuela", 25, 0x331234, 8.6, 0, 0, 1, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 1, "Casar de Palomero", "10:00.00", "Palomero", 25, 0x331234, 5, 0, 0, 1, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 2, "Pikes Peak", "15:10.00", "Pikes-Peak", 25, 0x331234, 19.3, 3, 0, 1, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 3, "Saint Agreve", "08:20.00", "Saint Agreve", 25, 0x331234, 6, 0, 0, 1, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 4, "San Marcial", "05:00.00", "San Marcial", 25, 0x331234, 2.4, 0, 0, 1, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 5, "Tervaniemi 3Km", "06:15.00", "Tervaniemi 3", 25, 0x331234, 3, 3, 0, 1, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 6, "Las Majadas", "12:25.00", "Las Majadas", 25, 0x331234, 16.5, 0, 0, 2, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 7, "Malaga A7000", "11:00.00", "Malaga A7000", 25, 0x331234, 6.8, 0, 0, 2, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 8, "Mont Herman", "20:00.00", "Mont Herman", 25, 0x331234, 21.8, 3, 0, 2, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 9, "Sweet Lamb", "07:40.00", "Sweet Lamb", 25, 0x331234, 5, 3, 0, 2, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 10, "Tervaniemi 15Km", "20:00.00", "Tervaniemi15", 25, 0x331234, 15, 3, 0, 2, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {10, 11, "Casar de Palomero Reverse", "10:00.00", "Palomero R", 25, 0x331234, 5, 0, 0, 2, 4, "track-41", 41, 1, 1, 0, 0, 0},
    // 11 BTB Stages 3-4
    {11, 0, "Olocau-Gatova", "15:00.00", "Olocau-G", 25, 0x331234, 8.4, 0, 0, 3, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 1, "ACCT Ivato", "05:00.00", "ACCT Ivato", 25, 0x331234, 2.5, 3, 0, 3, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 2, "ACCT Ivato Reverse", "05:00.00", "ACCT Ivato R", 25, 0x331234, 2.5, 3, 0, 3, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 3, "Arteara-Artedara", "15:00.00", "Arteara-A", 25, 0x331234, 13.1, 0, 0, 3, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 4, "Cenovio Valeron Reverse", "06:00.00", "Cenovio V R", 25, 0x331234, 3.2, 0, 0, 3, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 5, "Sibiu Superspecial", "04:00.00", "Sibiu SuperS", 25, 0x331234, 2.1, 3, 0, 3, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 6, "Cercados de Espino", "15:00.00", "Cercados", 25, 0x331234, 7.8, 0, 0, 4, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 7, "Noidant", "17:00.00", "Noidant", 25, 0x331234, 15, 3, 0, 4, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 8, "Noidant Reverse", "17:00.00", "Noidant R", 25, 0x331234, 15, 3, 0, 4, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 9, "Piornal", "15:00.00", "Piornal", 25, 0x331234, 11.9, 0, 0, 4, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 10, "Voisines", "15:00.00", "Voisines", 25, 0x331234, 11.5, 3, 0, 4, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {11, 11, "Voisines Reverse", "15:00.00", "Voisines R", 25, 0x331234, 11.5, 3, 0, 4, 4, "track-41", 41, 1, 1, 0, 0, 0},
    // 12 Slovakia
    {12, 0, "Mlynky tarmac", "08:40.00", "Mlynky tarmac", 25, 0x331234, 6.9, 0, 0, 0, 4, "track-141", 41, 0, 0, 0, 0, 1},
    {12, 1, "Mlynky snow", "10:00.00", "Mlynky snow", 25, 0x33138C, 6.9, 6, 0, 0, 4, "track-142", 15, 0, 0, 0, 0, 1},
    // 13 BTB Stages 5
    {13, 0, "Alpes", "11:00.00", "Alpes", 25, 0x331234, 10.5, 6, 0, 5, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {13, 1, "Ambrosian hills", "13:35.00", "Ambrosian", 25, 0x331234, 12, 0, 0, 5, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {13, 2, "Col de Vaux", "11:19.00", "Col de Vaux", 25, 0x331234, 8.9, 0, 0, 5, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {13, 3, "Perrogney", "12:50.00", "Perrogney", 25, 0x331234, 14, 3, 0, 5, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {13, 4, "ROC", "08:00.00", "ROC", 25, 0x331234, 2.8, 0, 0, 5, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {13, 5, "ROC Reverse", "08:00.00", "ROC Reverse", 25, 0x331234, 2.8, 0, 0, 5, 4, "track-41", 41, 1, 1, 0, 0, 0},
    {13, 6, "Subida a la Manzana", "08:03.00", "Subida", 25, 0x331234, 3.5, 0, 0, 5, 4, "track-41", 41, 1, 1, 0, 0, 0},
};
// clang-format on

constexpr std::array<const char*, StageTable::kGroupCount> kGroupNames = {
    "Finland",    "England",     "Australia",    "France",  "Japan",          "USA",
    "New Stages", "Hill Climb",  "Super Stages", "Ireland", "BTB Stages 1-2", "BTB Stages 3-4",
    "Slovakia",   "BTB Stages 5"};

// Shared answer for any out-of-range lookup: a default-constructed StageInfo, built on first use
// and living until the program ends, so callers may keep the reference.
const StageInfo& emptyRecord()
{
    static const StageInfo empty;
    return empty;
}

} // namespace

void StageTable::InitStages(const QLocale& locale)
{
    // Rows are first gathered into fresh vectors, so m_groups is touched only once all rows are
    // built.
    std::vector<std::vector<StageInfo>> groups(kGroupCount);
    for (const RawStage& raw : kStages) {
        // Q_ASSERT is active only in debug builds; these two checks enforce the table's order rule
        // there.
        Q_ASSERT(raw.group >= 0 && raw.group < kGroupCount);
        auto& group = groups[static_cast<std::size_t>(raw.group)];
        // Example: the second Finland row has stage 1 and arrives when the Finland vector holds
        // one record.
        Q_ASSERT(static_cast<int>(group.size()) == raw.stage);
        StageInfo info;
        // Texts are read as Latin-1; every text in the table is plain ASCII.
        info.Name = QString::fromLatin1(raw.name);
        info.ForfeitTime = QString::fromLatin1(raw.forfeitTime);
        info.ExeName = QString::fromLatin1(raw.exeName);
        // The two numeric exe fields are kept as they are, even when exeName is empty.
        info.ExeNameBytes = raw.exeNameBytes;
        info.ExeNameOffset = raw.exeNameOffset;
        // Shortest text that reads back as the same number: 7 has no decimals, 6.1 takes the
        // user's decimal separator, so readers that convert it back with the same format agree.
        info.LengthKm = locale.toString(raw.lengthKm, 'g', QLocale::FloatingPointShortest);
        info.TyreBaseNormal = raw.tyreBaseNormal;
        info.TyreBaseMix = raw.tyreBaseMix;
        info.BtbPack = raw.btbPack;
        info.ForcedMod = raw.forcedMod;
        info.TrackFolder = QString::fromLatin1(raw.trackFolder);
        info.TrackId = raw.trackId;
        info.ForcedWeather = raw.forcedWeather;
        info.ForcedLight = raw.forcedLight;
        info.BannedWeather = raw.bannedWeather;
        info.BannedMod = raw.bannedMod;
        info.StartProgress = raw.startProgress;
        group.push_back(std::move(info));
    }
    // First call: the gathered vectors are moved in whole. An empty m_groups marks a table never
    // filled, and at() and stageCount() then answer every index with the empty record or 0.
    if (m_groups.empty()) {
        m_groups = std::move(groups);
        return;
    }
    // A refill writes the records where they are: readers may hold a record across a pick that
    // refills the stage list, and the catalogue's shape never changes.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Copy-assigns each new record over the old one at the same position, so a StageInfo
        // reference taken from at() before the refill now reads the new locale's length text.
        std::copy(groups[g].begin(), groups[g].end(), m_groups[g].begin());
    }
}

// Returns a reference into the group vectors; a refill never resizes them, so the reference stays
// valid across InitStages calls.
const StageInfo& StageTable::at(int group, int stage) const
{
    // Negative indexes and groups past the filled vectors give the empty record, which includes
    // every group before InitStages has run.
    if (group < 0 || stage < 0 || group >= static_cast<int>(m_groups.size())) {
        return emptyRecord();
    }
    const auto& stages = m_groups[static_cast<std::size_t>(group)];
    // Example: stage 8 of Finland, which has eight rows 0..7, is past the end and gives the empty
    // record.
    if (stage >= static_cast<int>(stages.size())) {
        return emptyRecord();
    }
    return stages[static_cast<std::size_t>(stage)];
}

int StageTable::stageCount(int group) const
{
    // Same bounds as at(): a bad group or an unfilled table counts 0 stages, so a caller's loop
    // over them does nothing.
    if (group < 0 || group >= static_cast<int>(m_groups.size())) {
        return 0;
    }
    // Counts what InitStages placed; with the table above, group 0 has 8 stages and group 7 has
    // 12.
    return static_cast<int>(m_groups[static_cast<std::size_t>(group)].size());
}

QString countryGroupName(int group)
{
    // Checked against the fixed name array, not m_groups, so names are given even before
    // InitStages runs; out of range gives an empty QString.
    if (group < 0 || group >= StageTable::kGroupCount) {
        return {};
    }
    // Example: group 7 gives Hill Climb; the names share the indexes of the group headings in the
    // table.
    return QString::fromLatin1(kGroupNames[static_cast<std::size_t>(group)]);
}

} // namespace pb
