#pragma once
// Serial numbers of the towers that make modifiers. A modifier can outlive
// the tower that made it (a sold tower's modifiers stay on the map and on
// enemies until they run out) and keeps its maker's address only to compare
// it; a later tower built at the same address must not pass for the maker.
// A tower takes a serial when it is made and gives it back when it goes; an
// address with no serial reads 0. Serials are never reused in a process.
class TDTower;

namespace td {

// A new serial for the tower; a tower registered twice gets a new one.
unsigned long RegisterTowerSerial(const TDTower* tower);
void ForgetTowerSerial(const TDTower* tower);
unsigned long TowerSerial(const TDTower* tower);

} // namespace td
