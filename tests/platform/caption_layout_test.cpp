// A caption laid out once draws the pixels a one-line text box draws, and follows a new text or
// font rather than keeping the layout it made first.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <vector>

#include "platform/controls/caption_layout.h"

namespace {

struct Case {
  const char* name;
  Qt::Alignment alignment;
  QRect box;
  bool bold;
  int pointSize;
  qreal scale;
};

// The image is 120 by 40 logical pixels: a scale of 1.5 gives 180 by 60 device pixels. With the
// ratio set before a painter opens, boxes stay in logical coordinates at every scale.
QImage Blank(qreal scale) {
  QImage image(int(120 * scale), int(40 * scale), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  return image;
}

QFont FontOf(const Case& c) {
  QFont font;
  font.setPointSize(c.pointSize);
  font.setBold(c.bold);
  return font;
}

// The reference picture: font, pen and box match those in DrawnByLayout, so a difference in pixels
// can only come from the way the text is drawn.
QImage DrawnByTextBox(const Case& c, const QString& text) {
  QImage image = Blank(c.scale);
  QPainter painter(&image);
  painter.setFont(FontOf(c));
  painter.setPen(Qt::black);
  painter.drawText(c.box, c.alignment, text);
  return image;
}

// Takes the caption by reference, so a layout made in one call is still there for the next.
QImage DrawnByLayout(const Case& c, CaptionLayout& caption) {
  QImage image = Blank(c.scale);
  QPainter painter(&image);
  painter.setFont(FontOf(c));
  painter.setPen(Qt::black);
  caption.Draw(painter, c.box, c.alignment);
  return image;
}

// ANewTextOrFontIsLaidOutAgain picks its case by index, so keep the second entry in place when
// adding cases.
const std::vector<Case> kCases = {
    {"left, top", Qt::AlignLeft | Qt::AlignTop, {4, 4, 100, 17}, false, 8, 1},
    {"centred, top", Qt::AlignHCenter | Qt::AlignTop, {4, 4, 100, 17}, false, 8, 1},
    {"right, top", Qt::AlignRight | Qt::AlignTop, {4, 4, 100, 17}, false, 8, 1},
    {"left, centred on a button's height",
     Qt::AlignLeft | Qt::AlignVCenter,
     {10, 0, 90, 33},
     true,
     8,
     1},
    {"narrower than the text: clipped", Qt::AlignLeft | Qt::AlignTop, {4, 4, 20, 17}, false, 8, 1},
    {"bold, larger", Qt::AlignHCenter | Qt::AlignTop, {0, 2, 118, 30}, true, 12, 1},
    {"scale 1.5", Qt::AlignHCenter | Qt::AlignTop, {4, 4, 100, 17}, false, 8, 1.5},
    {"scale 2, on a button", Qt::AlignLeft | Qt::AlignVCenter, {10, 0, 90, 33}, true, 8, 2},
};

}  // namespace

TEST(CaptionLayout, DrawsTheTextBoxsPixels) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh caption for each case, so the first drawing cannot reuse a layout from the case
    // before.
    CaptionLayout caption;
    caption.SetText(QString::fromUtf8("Rajzolás"));
    EXPECT_EQ(DrawnByLayout(c, caption), DrawnByTextBox(c, QString::fromUtf8("Rajzolás")));
    // Drawn again from the layout it kept.
    EXPECT_EQ(DrawnByLayout(c, caption), DrawnByTextBox(c, QString::fromUtf8("Rajzolás")));
  }
}

// One caption goes through all three drawings, so a layout kept from the step before would show as
// a difference: first the font grows from 8 to 14 points, then the text changes under the same
// font.
TEST(CaptionLayout, ANewTextOrFontIsLaidOutAgain) {
  CaptionLayout caption;
  caption.SetText("Mentés");
  const Case small = kCases[1];
  Case large = small;
  large.pointSize = 14;
  large.box = {0, 0, 118, 36};
  EXPECT_EQ(DrawnByLayout(small, caption), DrawnByTextBox(small, "Mentés"));
  EXPECT_EQ(DrawnByLayout(large, caption), DrawnByTextBox(large, "Mentés"));
  caption.SetText("Új");
  EXPECT_EQ(DrawnByLayout(large, caption), DrawnByTextBox(large, "Új"));
}

TEST(CaptionLayout, ItsWidthIsTheAdvanceInTheFontAskedFor) {
  CaptionLayout caption;
  EXPECT_EQ(caption.Width(QFont()), 0);
  caption.SetText("Visszavonás");
  QFont font;
  // Going back to 8 after 14 catches a width that is kept from the previous font.
  for (const int size : {8, 14, 8}) {
    font.setPointSize(size);
    EXPECT_EQ(caption.Width(font), QFontMetrics(font).horizontalAdvance("Visszavonás"));
  }
  // The font is still at 8 points here, so the text alone has to bring about the new width.
  caption.SetText("Új");
  EXPECT_EQ(caption.Width(font), QFontMetrics(font).horizontalAdvance("Új"));
}
