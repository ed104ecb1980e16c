#pragma once

#include <QString>

// Upper-cases the letters a to z only, as every search comparison does: "é" stays "é".
QString foldAZ(QStringView text);
