#include <gtest/gtest.h>

#include "prep/RandomChoice.h"
#include "prep/support/PanelRig.h"

using namespace pb;

namespace {

void fill(ChoiceList& list, std::initializer_list<const char*> texts)
{
    for (const char* t : texts) {
        list.addItem(t);
    }
}

FractionSource fixed(double f)
{
    return [f] { return f; };
}

} // namespace

TEST(RandomChoice, AllPositionsComeFromOneFraction)
{
    // In a rally the handlers keep what is drawn, so the draw itself shows.
    PanelRig r;
    r.host.rally = true;
    cmdRandom_Click(r.c, fixed(0.95));
    EXPECT_EQ(r.c.cmbWeather.currentIndex(), 7);
    EXPECT_EQ(r.c.cmbNight.currentIndex(), 2);
    EXPECT_EQ(r.c.cmbCountry.currentIndex(), 13);
    EXPECT_EQ(r.c.cmbStage.currentIndex(), 6); // of the seven stages of group 13
    EXPECT_EQ(r.c.cmbMod.currentIndex(), 6);
    EXPECT_EQ(r.c.cmbPack.currentText(), "Dividers");
    EXPECT_EQ(r.c.cmbCar.currentIndex(), 7);
    EXPECT_EQ(r.state.CarSlot, 7);
}

TEST(RandomChoice, FreePlayRulesCorrectTheDraw)
{
    PanelRig r;
    cmdRandom_Click(r.c, fixed(0.95));
    // The drawn BTB 5 stage imposes good conditions in daylight; then the Monte-Carlo Mod takes
    // the panel to France, keeping the drawn stage position.
    EXPECT_EQ(r.c.cmbMod.currentIndex(), 6);
    EXPECT_EQ(r.c.cmbCountry.currentIndex(), 3);
    EXPECT_FALSE(r.c.cmbCountry.isVisible());
    EXPECT_EQ(r.c.cmbStage.currentIndex(), 6);
    EXPECT_EQ(r.c.cmbTyre.currentText(), "Snow");
    EXPECT_EQ(r.c.cmbNight.currentIndex(), 0);
    EXPECT_EQ(r.c.cmbWeather.currentIndex(), 0);
    EXPECT_TRUE(r.c.cmbNight.isVisible()); // France imposes nothing

    // The same second gives the same choice again.
    const ChoiceState first = r.state;
    cmdRandom_Click(r.c, fixed(0.95));
    EXPECT_EQ(r.state.CountryIndex, first.CountryIndex);
    EXPECT_EQ(r.state.StageIndex, first.StageIndex);
    EXPECT_EQ(r.state.CarSlot, first.CarSlot);
    EXPECT_EQ(r.state.PackIndex, first.PackIndex);
}

TEST(RandomChoice, SeparatorsAndRefusedPositions)
{
    struct Case
    {
        const char* name;
        std::initializer_list<const char*> cars;
        double f;
        int car;
    };
    const Case cases[] = {
        {"a real car", {"A", "B", "C", "D"}, 0.6, 2},
        {"separator gives way to the first car", {"--- x", "B", "--- y", "D"}, 0.6, 1},
        {"every slot a separator: the car stays", {"---", "---", "---", "---"}, 0.6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoicePanelControls p;
        fill(p.cmbWeather, {"w0", "w1"});
        fill(p.cmbNight, {"l0"});
        fill(p.cmbCountry, {"c0"});
        fill(p.cmbStage, {"s0"});
        fill(p.cmbMod, {"Choose Mod", "m1", "m2"});
        fill(p.cmbPack, {"Choose Pack"}); // only the game's own cars: the draw of 1 is refused
        p.cmbPack.setCurrentIndex(0);
        fill(p.cmbCar, c.cars);
        p.cmbCar.setCurrentIndex(3);
        // The car's handler hides the picture; the draw puts the visibility back.
        p.cmbCar.setClickHandler([&] { p.PicImage.setVisible(false); });

        cmdRandom_Click(p, fixed(c.f));
        EXPECT_EQ(p.cmbPack.currentIndex(), 0);
        EXPECT_EQ(p.cmbMod.currentIndex(), 2);
        EXPECT_EQ(p.cmbCar.currentIndex(), c.car);
        EXPECT_TRUE(p.PicImage.isVisible());
    }
}

TEST(RandomChoice, ClockFractionIsFixedPerSecondAndSpread)
{
    double sum = 0;
    int low = 0;
    for (int second = 0; second < 86400; ++second) {
        const double f = fractionForSecondOfDay(second);
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        sum += f;
        low += f < 0.1 ? 1 : 0;
    }
    EXPECT_NEAR(sum / 86400, 0.5, 0.01);
    EXPECT_NEAR(low / 86400.0, 0.1, 0.01);
    EXPECT_EQ(fractionForSecondOfDay(4000), fractionForSecondOfDay(4000));
}
