#pragma once

#include <QString>

// The reversible scramble that keeps the passwords out of plain sight in the settings file.
// Not encryption: it only stops a casual reader.
QString ScrambleText(const QString& text);
// Restores exactly what ScrambleText received.
QString UnscrambleText(const QString& scrambled);
// Whether a text can be the output of ScrambleText, rather than a password kept as typed.
bool IsScrambledText(const QString& text);
