#pragma once

#include <QString>

// Process-wide flags that several subsystems read.
namespace ProgramState {

// True from process start until the settings have been loaded: long loops pump events, the
// search does nothing, backup and restore leave the tables alone and stay silent.
inline bool StartupInProgress = true;
// True once a close of the main window was accepted: backup shows no completion message.
inline bool ClosingInProgress = false;
// The last completed user action that the guided tours wait for, such as "User is Logged in".
inline QString LastAction;

} // namespace ProgramState
