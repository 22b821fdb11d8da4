// The shell's private X servers and child processes, built into this
// executable too: the first run of the playthrough plays in a child on a
// screen of the design size, the second run is the game's own program.
#include "../../../Framework/ShellHarness.cpp"
