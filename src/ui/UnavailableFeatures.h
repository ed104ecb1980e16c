#pragma once

class QWidget;

// Menu items whose features the program does not have yet stay in their menus, disabled. The
// work that brings a feature in takes its item off the list in UnavailableFeatures.cpp.
void disableUnavailableFeatures(QWidget* window);
