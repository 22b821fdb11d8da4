// The shell's private X servers, built into this executable too: the soak
// plays on a screen of its own, so that no other test's window takes the
// focus (which pauses the game) while it runs.
#include "../../../Framework/ShellHarness.cpp"
