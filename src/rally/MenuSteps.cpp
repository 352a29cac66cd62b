#include "rally/MenuSteps.h"

#include <array>

namespace pb {
namespace {

using A = MenuAction;
constexpr auto Up = platform::GameKey::Up;

// `times` rounds of the steps of one group: once the menu has moved on, the rounds left do nothing.
void repeat(std::vector<MenuStep>& steps, int times, std::initializer_list<MenuStep> round)
{
    for (int i = 0; i < times; ++i) {
        steps.insert(steps.end(), round);
    }
}

} // namespace

int carLine(int carSlot)
{
    constexpr std::array<int, 8> lines{10, 7, 11, 5, 8, 4, 6, 9};
    return carSlot >= 0 && carSlot < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(carSlot)]
                                                                    : 3;
}

std::vector<MenuStep> menuSteps(int menuA, const MenuContext& c)
{
    std::vector<MenuStep> steps;
    const GameListEntry carChoice{
        .menu = 2, .line = carLine(c.carSlot), .floats = ZeroListFloats, .makeCurrent = true};
    switch (menuA) {
    case 82: // the profile choice
        steps = {{.action = A::SaveFloatE14}, {.action = A::WriteSettings}};
        if (c.profileBypass) {
            steps.insert(steps.end(),
                         {{.action = A::Pause},
                          {.action = A::SetListA,
                           .entry = {.menu = 82, .line = c.profileSlot + 1, .floats = ZeroListFloats}},
                          {.action = A::IfMenu, .menu = 82, .group = 1},
                          {.action = A::Pause, .group = 1},
                          {.action = A::Press, .group = 1}});
        } else {
            steps.push_back({.action = A::SetListAFlag, .value = 1});
        }
        break;
    case 11:
        steps = {{.action = A::SeeMenu11},
                 {.action = A::PutFloatsBack},
                 {.action = A::SetListAFlag, .value = 0},
                 {.action = A::WriteSettings},
                 {.action = A::SetListA, .entry = {.menu = 11, .link = 12, .line = 4}}};
        repeat(steps, 9,
               {{.action = A::IfMenu, .menu = 11, .group = 1},
                {.action = A::Press, .group = 1},
                {.action = A::Pause, .group = 1}});
        steps.push_back({.action = A::WriteSettings});
        break;
    case 12: // the stage's menu
        steps = {{.action = A::PutFloatsBack},
                 {.action = A::SetListAFlag, .value = 1},
                 {.action = A::WriteSettings}};
        if (!c.packageStart) {
            steps.insert(steps.end(), {{.action = A::SetListA, .entry = {.menu = 12, .link = 12, .value = 6}},
                                       {.action = A::SetListB, .entry = {.menu = 18, .value = 3}}});
        }
        steps.push_back({.action = A::FollowMenuB});
        break;
    case 0: // the main menu
        if (c.packageStart && c.menu11Seen) {
            steps.push_back({.action = A::EndPackageStart});
        }
        steps.insert(steps.end(), {{.action = A::SaveFloatE10}, {.action = A::SetListAFlag, .value = 0}});
        if (c.btb) {
            steps.insert(steps.end(),
                         {{.action = A::WriteSettings, .track = BtbTrack},
                          {.action = A::SetListA, .entry = {.menu = 132, .line = 1, .makeCurrent = true}},
                          {.action = A::Pause},
                          {.action = A::IfMenu, .menu = 89, .group = 1},
                          {.action = A::Press, .group = 1, .key = Up}});
            repeat(steps, 7,
                   {{.action = A::IfMenu, .menu = 89, .group = 2},
                    {.action = A::Pause, .group = 2},
                    {.action = A::Press, .group = 2}});
        } else {
            steps.insert(steps.end(), {{.action = A::WriteSettings},
                                       {.action = A::SetListA, .entry = carChoice},
                                       {.action = A::SetListA,
                                        .entry = {.menu = 10,
                                                  .link = 82,
                                                  .line = 4,
                                                  .value = 0,
                                                  .floats = ZeroListFloats,
                                                  .makeCurrent = true}}});
            repeat(steps, 5,
                   {{.action = A::IfMenu, .menu = 10, .group = 1},
                    {.action = A::Pause, .group = 1},
                    {.action = A::Press, .group = 1}});
        }
        break;
    case 2: // the car choice
        steps = {{.action = A::SaveFloatE10},  {.action = A::SetListAFlag, .value = 0},
                 {.action = A::WriteSettings}, {.action = A::SetListA, .entry = carChoice},
                 {.action = A::Pause},         {.action = A::Press}};
        break;
    default:
        break;
    }
    return steps;
}

std::vector<MenuStep> menuBSteps(int menuB, const MenuContext& c)
{
    switch (menuB) {
    case 0: // back at the stage's start: a restart?
        return {{.action = A::SetAsidePhysics}, {.action = A::CheckRestart}};
    case 1:
        return {{.action = A::ForgetRestore}};
    case 18:
        if (!c.packageStart) {
            return {{.action = A::EndStage}};
        }
        return {};
    default:
        return {};
    }
}

} // namespace pb
