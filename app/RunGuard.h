#pragma once

namespace app {

// What every run of the game does before it touches its data folder: claims the folder (created, usable,
// locked for this process, stray temporary files removed), turns SIGINT, SIGTERM, SIGHUP and SIGQUIT into
// a stop request the frame loops answer by quitting cleanly, ignores SIGPIPE, and makes sure the preference
// store is closed (its log folded into the file) however the program returns. Prints what is wrong to
// standard error and gives the exit status when the run cannot go on: 1 the folder cannot be used, 2 another
// running game holds it; 0 when the run may start.
int PrepareRun();
// True once a stop signal has arrived; a request is never taken back.
bool StopRequested();
// Catches the stop signals and lets them through where the starting process had blocked them; main does it
// first of all, so a signal at any moment of the run ends it normally. Safe to call again.
void InstallStopSignals();

}  // namespace app
