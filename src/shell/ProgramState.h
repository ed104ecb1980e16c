#pragma once

// Process-wide flags that several subsystems read.
namespace ProgramState {

// True from process start until the settings have been loaded: long loops pump events, the
// search does nothing, backup and restore leave the tables alone and stay silent.
inline bool StartupInProgress = true;
// True once a close of the main window was accepted: backup shows no completion message.
inline bool ClosingInProgress = false;

} // namespace ProgramState
