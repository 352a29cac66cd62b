// The main of the logic test programs: a QCoreApplication, so that timers, event loops and
// network replies work; no widgets are linked.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
