// The undo history. Snapshots are not stored yet: every press on the drawing area and New call
// PushUndo where the history will store the surface.
#include "app/icon_draw.h"

void TIconDraw::PushUndo() {}
