#pragma once

// The game's two menu lists and its run structure in the fake game process, laid out as the
// stand-in game lays them out, with helpers to show a menu and to let Enter move the menus as the
// game does.

#include <map>

#include "core/GameAddresses.h"
#include "fakes/FakeGameProcess.h"

namespace rig {

using namespace pb;

constexpr game::Address kListA = 0x0A001000;
constexpr game::Address kListB = 0x0A002000;
constexpr game::Address kHud = 0x0A003000;

constexpr game::Address entryA(int i)
{
    return 0x0A010000u + static_cast<game::Address>(i) * 0x130u;
}
constexpr game::Address entryB(int i)
{
    return 0x0A020000u + static_cast<game::Address>(i) * 0x130u;
}

struct GameMenus
{
    // The run structure's base must already be in place (GameRun does it).
    explicit GameMenus(testkit::FakeGameProcess& game) : game(game)
    {
        game.pokeLong(game::ListAPointer, static_cast<std::int32_t>(kListA));
        game.pokeLong(game::ListBPointer, static_cast<std::int32_t>(kListB));
        game.pokeLong(game::TextPointerBase, static_cast<std::int32_t>(kHud));
        game.pokeLong(kListA + 0x04, 0x00010001);
        game.pokeLong(kListB + 0x04, 0x00020002);
        for (int i = 0; i <= 132; ++i) {
            game.pokeLong(kListA + 0x78 + 4 * i, static_cast<std::int32_t>(entryA(i)));
        }
        for (int i = 0; i <= 88; ++i) {
            game.pokeLong(kListB + 0x80 + 4 * i, static_cast<std::int32_t>(entryB(i)));
        }
        game.pokeFloat(game::MenuFloatE10, 1.0f);
        game.pokeFloat(game::MenuFloatE14, 0.5f);
        game.pokeLong(kListA + game::ListAFlag, 7);
        inMenus(true);
        showA(82);
        showB(3);
    }

    void inMenus(bool menus) { game.pokeLong(0x0A000000 + game::GameBaseStatus, menus ? 1 : 0); }
    void showA(int menu) { game.pokeLong(kListA + 0x08, static_cast<std::int32_t>(entryA(menu))); }
    void showB(int menu) { game.pokeLong(kListB + 0x08, static_cast<std::int32_t>(entryB(menu))); }
    int menuA() const { return indexOf(game.peekLong(kListA + 0x08), true); }
    int menuB() const { return indexOf(game.peekLong(kListB + 0x08), false); }

    // Enter moves the menus as the stand-in game's do: list A 82 → 0 → 10 → 2 → 11 → 12,
    // 132 → 2; under menu A 12 it acts on list B, along `enterB`.
    void letEnterMove(std::map<int, int> enterB = {})
    {
        game.onKey([this, enterB](platform::GameKey key) {
            if (key != platform::GameKey::Enter) {
                return;
            }
            if (menuA() == 12) {
                if (const auto to = enterB.find(menuB()); to != enterB.end()) {
                    showB(to->second);
                }
                return;
            }
            static const std::map<int, int> moves{{82, 0}, {0, 10}, {10, 2}, {2, 11}, {11, 12}, {132, 2}};
            if (const auto to = moves.find(menuA()); to != moves.end()) {
                showA(to->second);
            }
        });
    }

    int indexOf(std::int32_t entry, bool listA) const
    {
        for (int i = 0; i <= (listA ? 132 : 88); ++i) {
            if (static_cast<game::Address>(entry) == (listA ? entryA(i) : entryB(i))) {
                return i;
            }
        }
        return -1;
    }

    testkit::FakeGameProcess& game;
};

} // namespace rig
