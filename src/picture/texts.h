// Every text the user can see, in one place: the messages of the error box (and of the
// converter, before its full stop), and the window's title, captions, hints and file filters.
#pragma once

// --- Messages -------------------------------------------------------------------------------
constexpr const char* kCannotOpenFile = "Cannot open file ";      // followed by the path as given
constexpr const char* kCannotCreateFile = "Cannot create file ";  // followed by the path
constexpr const char* kStreamReadError = "Stream read error";
constexpr const char* kStreamWriteError = "Stream write error";
constexpr const char* kIconNotValid = "Icon image is not valid";
constexpr const char* kBitmapNotValid = "Bitmap image is not valid";
constexpr const char* kOutOfResources = "Out of system resources";
// Followed by the extension found, upper-cased, and ")".
constexpr const char* kUnknownExtension = "Unknown picture file extension (";

// --- The window -------------------------------------------------------------------------------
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

constexpr const char* kSaveFilter = "Ikonok (*.ico)|*.ico|Minden fájl (*.*)|*.*";
constexpr const char* kOpenFilter = "Ikonok (*.ico)|*.ico|Képek (*.bmp)|*.bmp|Minden fájl (*.*)|*.*";
}  // namespace texts
