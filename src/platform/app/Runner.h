#pragma once
// Runs the game from the command line: parses options, opens the preference store, sets up the window
// (or headless backends) and runs frames until the player quits or the run's limit is reached.
namespace chicane {
int RunChicane(int argc, char** argv);
}
