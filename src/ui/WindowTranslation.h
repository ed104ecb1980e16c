#pragma once

class QWidget;

// Brings the texts a window already shows into the language in force: the window's caption,
// then every control it owns, recursively, in creation order. Captions of buttons, check
// boxes, group boxes, labels, tab pages and menu items; the items of radio groups and of
// list and combo boxes tagged 1; the lines of memos; grid and tree column titles; every hint.
// Radio buttons, tool buttons and edits are left alone; calendars take their month names
// from the locale (see QtLanguage).
void TranslateWindow(QWidget* window);
