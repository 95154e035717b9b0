// The pictures of the speed buttons, drawn in the 16 standard colours.
//
// Each button glyph's bottom-left pixel holds its transparent colour, which also surrounds the
// drawing. The command glyphs are 32 × 16 sheets of two 16 × 16 pictures, normal then disabled
// (a greyed copy); the tool glyphs are one 28 × 28 picture on white.
#pragma once

#include "picture/raster.h"

// Command buttons: 32 × 16, two glyphs.
Raster SaveGlyph();  // a sheet with a red arrow pointing down onto a diskette, on olive
Raster OpenGlyph();  // an open yellow folder, on purple
Raster UndoGlyph();  // a red prohibition sign, on olive
Raster NewGlyph();   // a blank page with a folded corner among yellow rays, on olive

// Tool buttons: 28 × 28 on white.
Raster DrawGlyph();   // a pencil drawing a blue squiggle
Raster LineGlyph();   // a navy line rising to the right
Raster RectGlyph();   // a navy square outline
Raster BoxGlyph();    // a navy filled square
Raster OvalGlyph();   // a navy circle outline
Raster Oval2Glyph();  // a navy filled disc
Raster FillGlyph();   // a tilted grey paint can pouring red paint
