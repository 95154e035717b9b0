// The icon the editor composes from its drawing: a transparency mask and a colour image.
#pragma once

#include "picture/colour.h"
#include "picture/icon.h"
#include "picture/raster.h"

// The icon's two images from the 32 × 32 actual-size preview, `size` (W × H) each. A pixel is
// transparent exactly when its preview colour equals `transparentColour` (whole values, no
// tolerance): mask white, colour black. Every other pixel is opaque in its own colour (mask
// black). Pixels beyond the preview (x or y >= 32 when W or H exceeds 32) are transparent.
IconImage ComposeIconImage(const Raster& preview, Colour transparentColour, IconSize size);
