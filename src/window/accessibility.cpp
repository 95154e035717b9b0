// What assistive technology needs to know of the window's controls beyond their captions,
// hints and colours (src/platform/accessibility/accessible_control.h gives the rest): names for
// the controls that have neither caption nor hint, the grid as a canvas whose description
// follows the drawing, and the tools as checkable buttons, the current one checked.
#include <QString>
#include <array>
#include <utility>

#include "platform/accessibility/accessible_control.h"
#include "window/icon_draw.h"
#include "window/texts.h"

namespace {

// The text is converted from UTF-8 once and kept in the returned function, so the caller's string
// need not outlive this call.
AccessibleDescription Named(const char* name) {
  AccessibleDescription description;
  description.name = [text = QString::fromUtf8(name)] { return text; };
  return description;
}

}  // namespace

// The one pairing of buttons with tools: the checked states, the tool picture's name and the
// announcements all go through it, so a new tool has to be added here.
std::array<std::pair<TSpeedButton*, Tool>, 7> TIconDraw::ToolButtons() const {
  return {{{BuDraw, Tool::Pencil},
           {BuLine, Tool::Line},
           {BuRect, Tool::Rect},
           {BuBox, Tool::Box},
           {BuOval, Tool::Oval},
           {BuOval2, Tool::Oval2},
           {BuFill, Tool::Fill}}};
}

void TIconDraw::DescribeForAssistiveTechnology() {
  AccessibleDescription grid = Named("Rajzrács");
  grid.role = QAccessible::Canvas;
  // Runs when the description is asked for, not here, so the count is that of the drawing at that
  // moment.
  grid.description = [this] {
    Raster& surface = Image1->Canvas();
    int painted = 0;
    // One pixel, the centre, decides for its whole cell; a drawing all in the background colour
    // gives 0.
    for (int cy = 0; cy < kCellsPerSide; ++cy)
      for (int cx = 0; cx < kCellsPerSide; ++cx)
        if (surface.pixel(CellCentre(cx), CellCentre(cy)) != state_.TransparentColor) ++painted;
    return QString::fromUtf8("32 × 32 cella, ebből %1 nem háttérszinű").arg(painted);
  };
  DescribeForAccessibility(Image1, grid);
  AccessibleDescription overlay = Named("Alakzat a rajzrácson");
  overlay.role = QAccessible::Canvas;
  DescribeForAccessibility(ImOvr, overlay);

  AccessibleDescription palette = Named("Paletta");
  palette.role = QAccessible::Grouping;
  DescribeForAccessibility(ShPalet, palette);
  DescribeForAccessibility(Panel1, Named("Előnézet"));
  DescribeForAccessibility(Panel2, Named("Eszközök"));
  DescribeForAccessibility(ImLoad, Named("Megnyitott ikon"));
  DescribeForAccessibility(ImTrans, Named("Megnyitott kép"));
  DescribeForAccessibility(ImUndoTo, Named(texts::kPreviousCaption));

  AccessibleDescription toolPicture;
  toolPicture.name = [this] {
    QString name = QString::fromUtf8(texts::kToolCaption);
    for (const auto& [button, tool] : ToolButtons())
      if (tool == state_.CurrentTool) name += QStringLiteral(": ") + button->toolTip();
    return name;
  };
  DescribeForAccessibility(ImTool, toolPicture);

  for (const auto& [button, tool] : ToolButtons()) {
    AccessibleDescription checkable;
    // The tool is copied because the array from ToolButtons is gone after the loop, while this
    // function is called later.
    checkable.checked = [this, tool = tool] { return state_.CurrentTool == tool; };
    DescribeForAccessibility(button, checkable);
  }
}

// Both the button left and the button chosen change their checked state, and the old tool is not
// known here, so every tool button is announced. The tool picture follows because its name
// contains the current tool's hint. state_.CurrentTool must already hold the new tool, since the
// descriptions read it.
void TIconDraw::AnnounceToolChoice() {
  for (const auto& entry : ToolButtons())
    AnnounceAccessibleChange(entry.first);
  AnnounceAccessibleChange(ImTool);
}
