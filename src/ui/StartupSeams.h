#pragma once

#include "SettingsFile.h"

#include <functional>

// Start-up steps owned by other subsystems; each is skipped while its subsystem does not
// provide it.
struct StartupSeams {
    // Switches the intranet server on or off to match the loaded settings.
    std::function<void(const VeltranoSettings&)> ApplyServerSettings;
    // Builds the table of guided tours.
    std::function<void()> BuildTours;
    // Runs the first search over the membership table.
    std::function<void()> ReapplyFilter;
};
