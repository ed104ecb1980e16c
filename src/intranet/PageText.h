#pragma once

#include <QString>

// Texts placed inside an HTML or WML page: markup characters become entities, and in WML a
// "$" is doubled so that it cannot name a variable.
QString PageText(const QString& text, bool wml);

// A parameter value placed inside a link's query, percent-encoded so that it cannot add or
// change parameters; ":" and "\" stay readable.
QString QueryValue(const QString& text);
