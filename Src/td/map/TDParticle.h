#pragma once
// A tower's beam effect, as far as the level map knows one yet: the map owns
// the beams and deletes them when a level loads and when it goes. Beams of
// several looks derive from it.
class TDParticle
{
public:
    virtual ~TDParticle() = default;
};
