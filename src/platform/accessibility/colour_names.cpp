/*
 * Looks the colour up by exact value in a small table and falls back to hexadecimal digits when
 * nothing matches.
 */
#include "platform/accessibility/colour_names.h"

#include <array>
#include <utility>

QString HungarianColourName(Colour colour) {
  static const std::array<std::pair<Colour, const char*>, 16> kNames{{
      {clBlack, "fekete"},
      {clMaroon, "bordó"},
      {clGreen, "zöld"},
      {clOlive, "olajzöld"},
      {clNavy, "sötétkék"},
      {clPurple, "lila"},
      {clTeal, "kékeszöld"},
      {clGray, "szürke"},
      {clSilver, "ezüstszürke"},
      {clRed, "piros"},
      {clLime, "világoszöld"},
      {clYellow, "sárga"},
      {clBlue, "kék"},
      {clFuchsia, "bíbor"},
      {clAqua, "ciánkék"},
      {clWhite, "fehér"},
  }};
  for (const auto& [known, name] : kNames)
    if (known == colour) return QString::fromUtf8(name);
  // The mask keeps the low 24 bits and the padding keeps leading zeros: 0x00A0FF gives "#00A0FF".
  return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}
