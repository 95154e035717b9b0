// The Hungarian names of the 16 standard colours, as assistive technology reads a swatch.
#pragma once

#include <QString>

#include "picture/colour.h"

// "fekete", "bordó", …, "fehér"; "#RRGGBB" for a colour outside the 16.
QString HungarianColourName(Colour colour);
