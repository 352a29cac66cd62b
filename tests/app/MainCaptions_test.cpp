#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/MainCaptions.h"

namespace pb {
namespace {

// A game folder whose French file names a few captions of the "Interface" section; every other
// key is missing.
struct LanguageFolder
{
    LanguageFolder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Eyoda7698/lang"));
        QFile file(dir.filePath(QStringLiteral("Eyoda7698/lang/FR.lang")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Interface]\r\nmnuFile=Fichier\r\ncmdRBRPlay(0)=Jeu original\r\ncmdJump=Saut\r\n"
                   "lstTab(1)=Nom\r\nlstTab(16)=Lumiere\r\n[Other]\r\nlblNight=Nuit\r\n");
    }
    QTemporaryDir dir;
};

QString captionOf(const std::vector<ControlCaption>& captions, const char* control)
{
    for (const ControlCaption& c : captions) {
        if (c.control == QLatin1String(control)) {
            return c.text;
        }
    }
    return QStringLiteral("<absent>");
}

TEST(MainCaptions, KeysAreReadInOrderWithTheControlsThatFollowThem)
{
    LanguageFolder folder;
    const auto captions = interfaceCaptions(folder.dir.path(), QStringLiteral("FR"));
    ASSERT_TRUE(captions.has_value());
    EXPECT_EQ(captions->front(), (ControlCaption{QStringLiteral("mnuFile"), QStringLiteral("Fichier")}));
    EXPECT_EQ(captionOf(*captions, "Simple_play(0)"), "Jeu original");
    EXPECT_EQ(captionOf(*captions, "cmdJump_P"), "Saut");
    // Missing keys empty their captions; the rally light label still gets its colon.
    EXPECT_EQ(captionOf(*captions, "lblNight"), "");
    EXPECT_EQ(captionOf(*captions, "lblRallyLight"), ":");
    EXPECT_EQ(captionOf(*captions, "Simple_play(1)"), "");
    // The headers come last, 1 to 15; the sixteenth is never read.
    EXPECT_EQ(captions->at(captions->size() - 15).control, "lstTab(1)");
    EXPECT_EQ(captions->at(captions->size() - 15).text, "Nom");
    EXPECT_EQ(captions->back().control, "lstTab(15)");
    EXPECT_EQ(captionOf(*captions, "lstTab(16)"), "<absent>");
    // Each follower sits right after the key it copies.
    for (std::size_t i = 1; i < captions->size(); ++i) {
        if (captions->at(i).control == QLatin1String("Simple_play(0)")) {
            EXPECT_EQ(captions->at(i - 1).control, "cmdRBRPlay(0)");
        }
    }
}

TEST(MainCaptions, NoLanguageOrNoFileKeepsTheBuiltInCaptions)
{
    LanguageFolder folder;
    EXPECT_FALSE(interfaceCaptions(folder.dir.path(), QString()).has_value());
    EXPECT_FALSE(interfaceCaptions(folder.dir.path(), QStringLiteral("DE")).has_value());
    EXPECT_EQ(timesListColumn(QStringLiteral("lstTab(12)")), 12);
    EXPECT_EQ(timesListColumn(QStringLiteral("lstTab")), std::nullopt);
}

} // namespace
} // namespace pb
