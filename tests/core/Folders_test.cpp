#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/Folders.h"

using namespace pb;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// A game folder and, beside it, a folder that must survive every deletion.
class DeleteFolderTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game = top.path() + "/game";
        outside = top.path() + "/outside";
        touch(outside + "/keep.txt");
        touch(game + "/Eyoda7698/keep.txt");
    }
    QStringList roots() const { return {game}; }

    QTemporaryDir top;
    QString game;
    QString outside;
};

} // namespace

TEST_F(DeleteFolderTreeTest, DeletesEverythingInsideButFollowsNoLink)
{
    const QString tree = game + "/Replays";
    touch(tree + "/a.rpl");
    touch(tree + "/.hidden");
    touch(tree + "/sub/deeper/b.rpl");
    touch(tree + "/readonly.rpl");
    ASSERT_TRUE(QFile::setPermissions(tree + "/readonly.rpl", QFile::ReadOwner));
    ASSERT_TRUE(QFile::link(outside, tree + "/sub/link-to-outside"));
    ASSERT_TRUE(QFile::link(outside + "/keep.txt", tree + "/file-link"));
    ASSERT_TRUE(QFile::link(top.path() + "/gone", tree + "/broken-link"));

    const Status status = DeleteFolderTree(QDir::toNativeSeparators(tree) + "\\", roots());

    EXPECT_TRUE(status.ok()) << status.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));
    EXPECT_TRUE(QFile::exists(game + "/Eyoda7698/keep.txt"));
}

TEST_F(DeleteFolderTreeTest, RefusesLinksRootsAndFoldersOutsideTheAllowedOnes)
{
    ASSERT_TRUE(QFile::link(outside, game + "/link"));
    touch(top.path() + "/elsewhere/x.txt");
    const struct
    {
        QString folder;
        const char* why;
    } refused[] = {
        {game + "/link", "the folder is a link"},
        {game + "/link/", "the folder is a link, written with a separator"},
        {outside, "outside the allowed folders"},
        {game + "/../elsewhere", "escapes through .."},
        {game, "the allowed folder itself"},
        {QStringLiteral("/"), "a root"},
        {QString(), "nothing named"},
        {game + "/missing", "does not exist"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(DeleteFolderTree(c.folder, roots()).ok()) << c.why;
    }
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));
    EXPECT_TRUE(QFile::exists(top.path() + "/elsewhere/x.txt"));
    EXPECT_TRUE(QFile::exists(game + "/Eyoda7698/keep.txt"));
    // A root given as allowed allows nothing.
    EXPECT_FALSE(DeleteFolderTree(top.path() + "/elsewhere", {QStringLiteral("/")}).ok());
}

TEST(PrivateTempFolder, IsOwnerOnlyAndRefusesAPlantedLink)
{
    QTemporaryDir system;
    Result<QString> made = privateTempFolder(system.path());
    ASSERT_TRUE(made.ok()) << made.status().message().toStdString();
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    EXPECT_EQ(QFileInfo(*made).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              ownerOnly);

    // An existing folder of ours with wider rights is narrowed, and kept.
    touch(*made + "/QXM.ini");
    ASSERT_TRUE(QFile::setPermissions(*made, ownerOnly | QFile::ReadOther | QFile::ExeOther));
    Result<QString> again = privateTempFolder(system.path());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *made);
    EXPECT_FALSE(QFileInfo(*made).permissions() & QFile::ReadOther);
    EXPECT_TRUE(QFile::exists(*made + "/QXM.ini"));

    // Another user could plant a link where our folder goes: it is refused, not followed.
    QTemporaryDir otherSystem;
    QTemporaryDir target;
    const QString name = QFileInfo(*made).fileName();
    ASSERT_TRUE(QFile::link(target.path(), otherSystem.path() + "/" + name));
    EXPECT_FALSE(privateTempFolder(otherSystem.path()).ok());
}
