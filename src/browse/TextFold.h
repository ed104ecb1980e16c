#pragma once

#include <QString>
#include <string>

// Upper-cases the letters a to z only, as every search comparison does: "é" stays "é".
QString foldAZ(QStringView text);

// The text folded as foldAZ() does and written one code unit at a time in the bytes the
// search compares: a unit below 0x80 as one byte, a larger one as two or three bytes of which
// only the first can start a unit. A folded needle therefore occurs in a folded text exactly
// where the one text occurs in the other, and the mostly plain names, phones and places take
// one byte a character.
void appendFoldedBytes(std::string& bytes, QStringView text);
std::string foldedBytes(QStringView text);
// The same bytes for a text compared as it stands, without folding.
std::string unfoldedBytes(QStringView text);
