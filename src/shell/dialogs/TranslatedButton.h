#pragma once

class QPushButton;
class QWidget;

// A push button with its object name and its caption in the interface's language.
QPushButton* TranslatedButton(const char* objectName, const char* caption, QWidget* parent);
