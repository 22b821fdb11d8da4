#pragma once
// The process entry: the application singleton, pre-initialisation, the
// platform loop; then, explicitly and in this order, every singleton (the
// log last), the windows with their OpenGL contexts, and SDL.
namespace app {

int ApplicationMain(int argc, char** argv);

// Deletes every registered singleton now, in the singleton manager's
// order, but the process log after all the others.
void DeleteSingletons();

} // namespace app
