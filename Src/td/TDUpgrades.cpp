/*
 * Both bodies are empty, so a prototype passes through unchanged.
 */
#include "td/TDUpgrades.h"

TDUpgrades::TDUpgrades(const std::wstring&) {}

void TDUpgrades::applyToProto(TDUnitProto*) {}
