/*
 * Loads Qt's Hungarian texts into the running application at most once; a failed attempt is not
 * remembered, so the next call tries again.
 */
#include "platform/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

bool UseQtHungarianTexts() {
  // Owned by the application, so that a later application object loads it anew.
  static QPointer<QTranslator> installed;
  if (installed) return true;
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return false;
  auto* translator = new QTranslator(application);
  if (!translator->load(QStringLiteral("qtbase_hu"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // Otherwise each failed call would leave one more unused translator with the application.
    delete translator;
    return false;
  }
  installed = translator;
  return true;
}
