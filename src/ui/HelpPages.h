#pragma once

class QWidget;

// The Setup tab's "Help" page: a button to the service's clubs and a short guide to the
// program, centred.
void BuildSetupHelpPage(QWidget* page);
// The Setup tab's "About" page: who made the program, its picture, and two labels that open a
// message to the developers.
void BuildAboutPage(QWidget* page);
