#pragma once

#include "rally/CumulativeDamage.h"
#include "rally/GameMessages.h"
#include "rally/RallyParts.h"
#include "rally/ServiceParks.h"

namespace pb {

class GameMemory;
class GameMemoryMap;
class PanelControl;
struct RallyConfig;

// The Parts the rally flow calls that act in the game or on the service-park buttons: the car
// damage carried from stage to stage with its repair timer, the in-game messages (also the
// records' split comparison display) and the repair and jump buttons. The program builds them
// beside the rally flow and hands them to it with the other Parts.
class InGameParts
{
public:
    // freePlayBox: the choice panel's cumulative-damage box.
    InGameParts(GameMemory& memory, GameMemoryMap& map, const RallyConfig& config,
                const PanelControl& freePlayBox)
        : m_damage(memory, map, freePlayBox), m_messages(memory, config)
    {}
    InGameParts(const InGameParts&) = delete;
    InGameParts& operator=(const InGameParts&) = delete;

    CumulativeDamage& damage() { return m_damage; }
    GameMessages& messages() { return m_messages; }
    ServiceParkButtons& serviceParks() { return m_serviceParks; }

    // These with the other Parts, as the rally flow takes them.
    RallyParts with(OtherRallyParts& other)
    {
        return RallyParts::of(other, m_damage, m_messages, m_serviceParks);
    }

private:
    CumulativeDamage m_damage;
    GameMessages m_messages;
    ServiceParkButtons m_serviceParks;
};

} // namespace pb
