// The window's own texts: its title, captions, hints, status line, file filters, the messages of
// Paste and its two questions (before closing, and at start for a drawing left unsaved). (The
// other messages of the error box belong to the layers that throw them.)
#pragma once

namespace texts {
constexpr const char* kTitle = "Vexal'Ikon-szerkesztője";
// The status line ends with the project's address.
constexpr const char* kStatusLine = "Vexal 1.0-ás Ikon-szerkesztője - icondraw.example.org";

constexpr const char* kSaveCaption = "Ment";
constexpr const char* kSaveHint = "Ikon mentése";
constexpr const char* kOpenCaption = "Megnyit";
constexpr const char* kOpenHint = "Ikon megnyitása";
constexpr const char* kUndoCaption = "Visszavon";
constexpr const char* kUndoHint = "Utolsó művelet visszavonása";
constexpr const char* kNewCaption = "Új";
constexpr const char* kNewHint = "Jelenlegi ikon törlése";

constexpr const char* kPaintColourCaption = "Festőszin";
constexpr const char* kPaintColourHint = "Festőszin. Kattintson ide a változtatáshoz";
constexpr const char* kBackgroundCaption = "Háttérszin";
constexpr const char* kBackgroundHint = "Háttérszin. Kattintson ide a változtatáshoz";

constexpr const char* kToolCaption = "Eszköz";
constexpr const char* kToolHint = "Kattintson a kiválasztott eszköz gombjára";
constexpr const char* kPencilHint = "Rajzceruza";
constexpr const char* kLineHint = "Egyenes vonal";
constexpr const char* kRectHint = "Üres téglalap";
constexpr const char* kBoxHint = "Kitöltött téglalap";
constexpr const char* kOvalHint = "Üres ellipszis";
constexpr const char* kOval2Hint = "Kitöltött ellipszis";
constexpr const char* kFillHint = "Kiöntő kanna";

constexpr const char* kDrawingHint = "Rajz képe";  // the preview and the undo slots
constexpr const char* kMaskHint = "Maszk";
constexpr const char* kColourImageHint = "'X' Maszk";
constexpr const char* kIconHint = "Ikon képe";
constexpr const char* kDrawingCaption = "BMP";
constexpr const char* kMaskCaption = "Maszk";
constexpr const char* kIconCaption = "Ikon";
constexpr const char* kPreviousCaption = "Előző";

// The error box's texts of Paste. The clipboard's owner (another program) did not answer within
// the toolkit's wait, or answered only in part.
constexpr const char* kClipboardDidNotAnswer = "A vágólap nem válaszolt";
// A picture in a format read by the toolkit, larger than the drawing is ever fitted from.
constexpr const char* kPictureTooLarge = "Picture is larger than 1024 x 1024 pixels";

constexpr const char* kSaveFilter = "Ikonok (*.ico)|*.ico|Minden fájl (*.*)|*.*";
constexpr const char* kOpenFilter =
    "Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*";

// The question before a modified drawing is closed, worded as the desktop's own programs ask.
// "&" marks the letter that, with Alt, presses the button.
constexpr const char* kCloseQuestion = "Menti a rajz módosításait bezárás előtt?";
constexpr const char* kCloseDetail = "Ha nem menti, a módosítások véglegesen elvesznek.";
constexpr const char* kSaveAnswer = "&Mentés";
constexpr const char* kDiscardAnswer = "Bezárás mentés &nélkül";
constexpr const char* kCancelAnswer = "Mégse";

// The question at start when an editor that ended without closing left a drawing unsaved. %1 is
// when it last changed; the origin line names the file it came from.
constexpr const char* kRestoreQuestion = "Visszaállítja a mentés nélkül maradt rajzot?";
constexpr const char* kRestoreChanged =
    "Egy korábbi futás nem mentett rajza, utoljára %1-kor módosult.";
constexpr const char* kRestoreOrigin = "Forrása: %1";
constexpr const char* kRestoreNew = "Új rajz volt, még nem mentették.";
constexpr const char* kRestoreAnswer = "&Visszaállítás";
constexpr const char* kDropAnswer = "&Eldobás";
constexpr const char* kLaterAnswer = "&Később";
constexpr const char* kChangedFormat = "yyyy. MM. dd. HH:mm";
}  // namespace texts
