// The tool buttons, and the overlay through which the shape tools and the paint can work: a
// 257 × 257 raster over the surface whose white pixels are see-through. A shape drag draws its
// rubber band on it in silver; the release paints every cell whose centre is silver and leaves
// the overlay white.
#include "window/icon_draw.h"

namespace {

bool IsShapeTool(Tool tool) {
  return tool == Tool::Rect || tool == Tool::Line || tool == Tool::Box || tool == Tool::Oval ||
         tool == Tool::Oval2;
}

}  // namespace

void TIconDraw::SelectTool(Tool tool, const TSpeedButton* button) {
  state_.CurrentTool = tool;
  ImOvr->setVisible(tool != Tool::Pencil);
  ImTool->SetBitmap(button->ShownGlyph());
  AnnounceToolChoice();
}

void TIconDraw::BuDrawClick() {
  SelectTool(Tool::Pencil, BuDraw);
}
void TIconDraw::BuRectClick() {
  SelectTool(Tool::Rect, BuRect);
}
void TIconDraw::BuLineClick() {
  SelectTool(Tool::Line, BuLine);
}
void TIconDraw::BuBoxClick() {
  SelectTool(Tool::Box, BuBox);
}
void TIconDraw::BuOvalClick() {
  SelectTool(Tool::Oval, BuOval);
}
void TIconDraw::BuOval2Click() {
  SelectTool(Tool::Oval2, BuOval2);
}
void TIconDraw::BuFillClick() {
  SelectTool(Tool::Fill, BuFill);
}

// The figure of the current shape tool from the anchor to (x, y), outlined in `colour`; the
// filled figures take it as their brush too. The empty ones keep the overlay's white brush, so
// only their outline shows.
void TIconDraw::DrawFigure(int x, int y, Colour colour) {
  Raster& overlay = ImOvr->Canvas();
  const int ax = state_.AnchorX;
  const int ay = state_.AnchorY;
  overlay.pen.colour = colour;
  switch (state_.CurrentTool) {
    case Tool::Line:
      overlay.moveTo(ax, ay);
      overlay.lineTo(x, y);
      break;
    case Tool::Rect:
      overlay.rectangle(ax, ay, x, y);
      break;
    case Tool::Box:
      overlay.brush.colour = colour;
      overlay.rectangle(ax, ay, x, y);
      break;
    case Tool::Oval:
      overlay.ellipse(ax, ay, x, y);
      break;
    case Tool::Oval2:
      overlay.brush.colour = colour;
      overlay.ellipse(ax, ay, x, y);
      break;
    default:
      break;
  }
}

// The whole overlay white again, its brush white.
void TIconDraw::WipeOverlay() {
  if (!ImOvr->HasPicture()) return;  // made white on first use: nothing to wipe yet
  Raster& overlay = ImOvr->Canvas();
  overlay.brush.colour = clWhite;
  overlay.fillRect(0, 0, overlay.width(), overlay.height());
}

void TIconDraw::ImOvrMouseDown(MouseButton, ShiftState, int X, int Y) {
  PushUndo();
  state_.AnchorX = SnapToCellCentre(X);
  state_.AnchorY = SnapToCellCentre(Y);
  if (state_.CurrentTool == Tool::Fill) FillRegion();
}

// Each drawing move erases the previous band by drawing it again in white, then draws the new
// one in silver. The anchor and the last point are never reset, so the first move of a drag
// erases a figure from the new anchor to the previous drag's end: white on white.
void TIconDraw::ImOvrMouseMove(ShiftState Shift, int X, int Y) {
  const int x = SnapToCellCentre(X);
  const int y = SnapToCellCentre(Y);
  ImOvr->CanvasPen().width = kCellSize;
  if (Shift != ssLeft || !IsShapeTool(state_.CurrentTool)) return;
  DrawFigure(state_.LastX, state_.LastY, clWhite);
  DrawFigure(x, y, clSilver);
  state_.LastX = x;
  state_.LastY = y;
}

// The release wipes the overlay rather than erasing the last figure: a press of another button
// during a drag moves the anchor, and an erase from the new anchor would leave the old band's
// silver behind, to be painted again by every later release.
void TIconDraw::ImOvrMouseUp(MouseButton, ShiftState, int, int) {
  if (IsShapeTool(state_.CurrentTool)) {
    CommitOverlay();
    WipeOverlay();
  }
  UpdatePreview();
  BuildIcon();
}

// A drag whose release never comes (the window lost the pointer): nothing is painted or
// committed; the overlay is wiped and the previews show the drawing as it stands. The state
// stored at the press stays in the history.
void TIconDraw::GestureCancelled() {
  WipeOverlay();
  UpdatePreview();
  BuildIcon();
}

// Paints every cell whose centre is silver on the overlay.
void TIconDraw::CommitOverlay() {
  PaintCellsMarked(ImOvr->Canvas(), clSilver);
}
