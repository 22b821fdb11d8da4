#pragma once
// The player's permanent upgrades as far as prototypes see them. For now the
// catalogue is empty: applying it leaves a prototype as it is.
#include <string>

class TDUnitProto;

class TDUpgrades
{
public:
    // The catalogue file; not read yet.
    explicit TDUpgrades(const std::wstring& path);
    ~TDUpgrades() = default;

    // Raises the prototype's values in place by the player's owned steps.
    void applyToProto(TDUnitProto* proto);
};
