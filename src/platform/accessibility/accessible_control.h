// How assistive technology (a screen reader, a switch-access tool) sees the editor's controls:
// one accessible interface for every Control, made by the factory installed here, with
//
// - a role by the control's kind: push button (TSpeedButton, TShape), graphic (TImage), static
//   text (TLabel, TStaticText), pane (TPanel), unless the window describes it otherwise;
// - a Hungarian name: the window's name for it, else the caption, else the hint's first
//   sentence; a colour swatch (a filled TShape) adds its colour's Hungarian name, so that the
//   paint and background colours can be read off their swatches;
// - the hint as description (or the window's own description, read each time);
// - one action, Press, where a left click does something: it runs exactly what a left click on
//   the control's centre runs (press, click, release, each in the error guard), queued so that
//   the caller is answered first, and only when a click could reach the control (shown, no
//   other window modal, no mouse button held over the window);
// - checkable controls (the tools) with their checked state read each time.
//
// Speed buttons still never take focus: the interfaces change no widget.
#pragma once

#include <QAccessible>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct AccessibleDescription {
  std::optional<QAccessible::Role> role;
  std::function<QString()> name;         // empty: the caption or the hint's first sentence
  std::function<QString()> description;  // empty: the hint
  std::function<bool()> checked;         // set: the control is checkable
};

// Makes the factory give these interfaces to the editor's controls. Call once, after the
// application object exists.
void InstallAccessibleControls();

// What the window tells about one of its controls, beyond what the control itself shows.
void DescribeForAccessibility(QWidget* control, AccessibleDescription description);

// Tells listening assistive technology that the control's name, description or checked state
// may have changed. Does nothing while no assistive technology listens.
void AnnounceAccessibleChange(QWidget* control);

// The name a hint gives: its first sentence, without the full stop.
QString FirstSentence(const QString& hint);
