// A snapshot of the window for tests of what an operation changed, and what it left alone.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "window/icon_draw.h"

// Everything the user can see of the drawing and its history, and the stores an Open or a Paste
// writes, by name: the names of what differs between two moments tell what an operation changed.
struct Seen {
  std::vector<std::pair<std::string, Raster>> pictures;
  std::vector<std::pair<std::string, Colour>> colours;

  explicit Seen(const TIconDraw& w) {
    const std::pair<std::string, const TImage*> images[] = {
        {"surface", w.Image1}, {"preview", w.ImPre},   {"mask", w.ImAnd},
        {"colours", w.ImOr},   {"scratch", w.ImTrans}, {"thumbnail", w.ImUndoTo},
        {"undo1", w.ImUndo1},  {"undo2", w.ImUndo2},   {"undo3", w.ImUndo3},
        {"undo4", w.ImUndo4},  {"undo5", w.ImUndo5},   {"undo6", w.ImUndo6},
        {"undo7", w.ImUndo7},  {"undo8", w.ImUndo8},   {"icon", w.ImIcon},
        {"loaded", w.ImLoad}};
    for (const auto& [name, image] : images) {
      if (const Raster* r = image->Bitmap()) pictures.emplace_back(name, *r);
      if (const Icon* icon = image->IconPicture()) {
        pictures.emplace_back(name + " colour", icon->image().colour);
        pictures.emplace_back(name + " mask", icon->image().mask);
      }
    }
    colours = {{"paint", w.Image1->Bitmap()->brush.colour},
               {"SaLMB", w.SaLMB->BrushColour()},
               {"background", w.State().TransparentColor},
               {"STransparent", w.STransparent->BrushColour()},
               {"tool", static_cast<Colour>(w.State().CurrentTool)}};
  }

  // The names of what differs, or is held at one moment only.
  friend std::vector<std::string> Changes(const Seen& a, const Seen& b) {
    std::vector<std::string> changed;
    for (const auto& [name, picture] : a.pictures) {
      const Raster* other = b.Picture(name);
      if (!other || !SamePixels(picture, *other)) changed.push_back(name);
    }
    for (const auto& [name, picture] : b.pictures)
      if (!a.Picture(name)) changed.push_back(name);
    for (std::size_t i = 0; i < a.colours.size(); ++i)
      if (a.colours[i].second != b.colours[i].second) changed.push_back(a.colours[i].first);
    return changed;
  }
  const Raster* Picture(const std::string& name) const {
    for (const auto& [held, picture] : pictures)
      if (held == name) return &picture;
    return nullptr;
  }
};
