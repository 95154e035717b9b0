// TLabel: a line of text in the font's colour. By default its size follows its text and it
// paints its parent's colour behind it; a transparent label paints no background.
#pragma once

#include "platform/controls/caption_layout.h"
#include "platform/controls/control.h"

class TLabel : public Control {
 public:
  explicit TLabel(QWidget* parent) : Control(parent) {}

  void SetCaption(const QString& caption);
  QString Caption() const { return caption_.Text(); }

  bool AutoSize = true;
  bool Transparent = false;
  Qt::Alignment Alignment = Qt::AlignLeft;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitToText();
  CaptionLayout caption_;
};

// TStaticText: a child window showing one line of text on its parent's colour.
class TStaticText : public Control {
 public:
  explicit TStaticText(QWidget* parent) : Control(parent) {}

  void SetCaption(const QString& caption);
  QString Caption() const { return caption_.Text(); }
  Qt::Alignment Alignment = Qt::AlignHCenter;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CaptionLayout caption_;
};
