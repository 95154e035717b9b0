// The Open command: the dialog, the file read into a fresh scratch picture, and that picture
// copied into the cells. The file is read completely before the drawing is touched, so a file
// that cannot be read leaves the drawing, the previews, the scratch images and the undo history
// as they were. A successful Open stores the drawing it replaces for Undo, and the opened
// drawing is the unmodified one.
#include <QFile>

#include "files/full_path.h"
#include "pipeline/open_picture.h"
#include "platform/system_metrics.h"
#include "window/icon_draw.h"

void TIconDraw::BuOpenClick() {
  if (OpenDialog1->Execute(this)) {
    OpenPicture(OpenDialog1->FileName.toStdString());
    return;
  }
  UpdatePreview();
  BuildIcon();
}

// Opening a file by its name (named at start, or dropped): as if the dialog had answered with its
// full path, made as the system resolves the name (the toolkit would fold "l/.." away as text). The
// path keeps its bytes; the dialog gets it as text, as near as the toolkit can hold it (a byte that
// is not UTF-8 cannot be, so the dialog then starts in the file's folder).
void TIconDraw::OpenNamedFile(const std::string& path) {
  const std::string opened = FullPathOf(path);
  OpenDialog1->FileName = QFile::decodeName(QByteArray::fromStdString(opened));
  OpenPicture(opened);
}

void TIconDraw::OpenPicture(const std::string& path) {
  const IconSystem system{StandardIconSize(), DisplayColourCount()};
  OpenedPicture opened = ReadPictureForOpen(path, state_.TransparentColor, system);
  PushUndo();
  if (opened.icon.isValid()) ImLoad->SetIcon(std::move(opened.icon));
  PutPictureInCells(std::move(opened.picture));
  UpdatePreview();
  BuildIcon();
  MarkUnmodified(path);
}

// A picture read by Open or Paste becomes the scratch picture, and each cell takes the colour of
// its pixel at the cell's own position; the overlay is wiped. The surface goes straight from the
// old drawing to the new one, without being cleared first.
void TIconDraw::PutPictureInCells(Raster picture) {
  WipeOverlay();
  ImTrans->SetBitmap(std::move(picture));
  ShowInCells(*ImTrans->Bitmap());
}
