// The drawing read off the surface, one pixel a cell: each cell's colour is that of its centre
// pixel. The actual-size preview, the undo thumbnail and Copy all read the cells this way.
#pragma once

#include "picture/raster.h"

// Pixel (cx, cy) of `cells` takes the colour of cell (cx, cy)'s centre on `surface`, black where
// that centre lies outside the surface (or `surface` is empty). `cells` keeps its size, so a
// raster wider or taller than the grid gets black columns or rows. Pixels that have their colour
// already are left as they are, so a view of `cells` repaints only the cells that changed.
void SampleCellCentres(const Raster& surface, Raster& cells);

// The drawing's 32 × 32 cells on `surface`, sampled as above.
Raster DrawingCells(const Raster& surface);
