// The shell's private X servers and child processes, built into this
// executable too, so that the whole game can run on a screen of a chosen size.
#include "../../../Framework/ShellHarness.cpp"
