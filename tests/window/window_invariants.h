// The rules the window keeps, checked from the outside on the real controls. Each check returns
// a description of the first broken rule, or nothing.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "picture/composition.h"
#include "platform/system_metrics.h"
#include "window/icon_draw.h"

namespace invariants {

using Broken = std::optional<std::string>;

inline std::string Where(int x, int y) {
  return " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The cells' colours as a 32 × 32 picture.
inline Raster Cells(const TIconDraw& w) {
  const Raster& surface = *w.Image1->Bitmap();
  Raster cells(32, 32);
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      cells.setPixel(cx, cy, surface.pixel(CellCentre(cx), CellCentre(cy)));
  return cells;
}

inline std::array<TImage*, 8> UndoSlots(const TIconDraw& w) {
  return {w.ImUndo1, w.ImUndo2, w.ImUndo3, w.ImUndo4, w.ImUndo5, w.ImUndo6, w.ImUndo7, w.ImUndo8};
}

// Black grid lines at 0, 8, …, 248 and one colour in every cell's 7 × 7 interior.
inline Broken Surface(const TIconDraw& w) {
  const Raster* surface = w.Image1->Bitmap();
  if (!surface || surface->width() != 256 || surface->height() != 256)
    return "the surface is not a 256 × 256 raster";
  for (int y = 0; y < 256; ++y) {
    const Colour* row = surface->row(y);
    for (int x = 0; x < 256; ++x) {
      if (x % 8 == 0 || y % 8 == 0) {
        if (row[x] != clBlack) return "a grid line is broken" + Where(x, y);
      } else if (row[x] != surface->pixel(x / 8 * 8 + 4, y / 8 * 8 + 4)) {
        return "a cell's interior has two colours" + Where(x, y);
      }
    }
  }
  return {};
}

inline Broken Colours(const TIconDraw& w) {
  if (w.SaLMB->BrushColour() != w.Image1->Bitmap()->brush.colour)
    return "SaLMB does not show the surface brush's colour";
  if (w.STransparent->BrushColour() != w.State().TransparentColor)
    return "STransparent does not show the background colour";
  return {};
}

// The stored states form an unbroken run from ImUndo1; the thumbnail shows ImUndo1's cells.
inline Broken UndoHistory(const TIconDraw& w) {
  bool emptySeen = false;
  for (TImage* slot : UndoSlots(w)) {
    if (!slot->HasPicture()) {
      emptySeen = true;
    } else if (emptySeen) {
      return std::string("an undo slot is filled after an empty one");
    } else if (!slot->Bitmap() || slot->Bitmap()->width() != 256) {
      return std::string("an undo slot holds no copy of the surface");
    }
  }
  const Raster* thumb = w.ImUndoTo->Bitmap();
  if (!thumb) {
    if (w.ImUndo1->HasPicture()) return std::string("states are stored but no thumbnail shown");
    return {};
  }
  if (thumb->width() != 33 || thumb->height() != 33)
    return std::string("the thumbnail is not 33 × 33");
  const Raster* newest = w.ImUndo1->Bitmap();
  for (int j = 0; j < 33; ++j) {
    for (int i = 0; i < 33; ++i) {
      const Colour expected =
          newest && i < 32 && j < 32 ? newest->pixel(CellCentre(i), CellCentre(j)) : clBlack;
      if (thumb->pixel(i, j) != expected) return "the thumbnail is not ImUndo1's" + Where(i, j);
    }
  }
  return {};
}

// Mask, colour image and icon are the composition of the preview with the background colour.
inline Broken Composition(const TIconDraw& w) {
  const Icon* icon = w.ImIcon->IconPicture();
  const Raster* preview = w.ImPre->Bitmap();
  if (!icon) return {};
  if (!preview) return std::string("an icon without a preview");
  const IconImage expected =
      ComposeIconImage(*preview, w.State().TransparentColor, StandardIconSize());
  if (!SamePixels(icon->image().mask, expected.mask) ||
      !SamePixels(icon->image().colour, expected.colour))
    return std::string("the icon is not the composition of the preview and the background");
  const Raster* mask = w.ImAnd->Bitmap();
  const Raster* colour = w.ImOr->Bitmap();
  if (!mask || !colour) return std::string("the mask or colour image is missing");
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Colour shownMask = expected.mask.pixel(x, y) == clBlack ? WindowTextColour() : clWhite;
      if (mask->pixel(x, y) != shownMask) return "the mask preview is wrong" + Where(x, y);
      if (colour->pixel(x, y) != expected.colour.pixel(x, y))
        return "the colour image is wrong" + Where(x, y);
    }
  }
  return {};
}

// Between operations the overlay is white, and hidden exactly while the pencil is the tool.
inline Broken Overlay(const TIconDraw& w) {
  const bool pencil = w.State().CurrentTool == Tool::Pencil;
  if (w.ImOvr->isHidden() != pencil)
    return std::string("the overlay's visibility does not follow the tool");
  const Raster* overlay = w.ImOvr->Bitmap();
  if (!overlay) return {};
  for (int y = 0; y < overlay->height(); ++y) {
    const Colour* row = overlay->row(y);
    for (int x = 0; x < overlay->width(); ++x)
      if (row[x] != clWhite) return "the overlay is not white between operations" + Where(x, y);
  }
  return {};
}

// After an operation that refreshes them, the previews show the cells.
inline Broken PreviewsShowTheCells(const TIconDraw& w) {
  const Raster* preview = w.ImPre->Bitmap();
  if (!preview) return std::string("no preview after an operation");
  if (!SamePixels(*preview, Cells(w))) return std::string("the preview does not show the cells");
  return {};
}

// The checks that hold after every event; those that hold between operations when `idle`.
inline Broken All(const TIconDraw& w, bool idle) {
  for (Broken (*check)(const TIconDraw&) : {Surface, Colours, UndoHistory, Composition}) {
    if (Broken broken = check(w)) return broken;
  }
  if (idle) return Overlay(w);
  return {};
}

}  // namespace invariants
