// Qt's own texts (the file dialog's labels and buttons, its overwrite question, the standard
// buttons) in Hungarian, as the rest of the program speaks, whatever the system's language.
#pragma once

// Installs Qt's Hungarian translation (qtbase_hu from Qt's translations folder) once per
// application; later calls do nothing. The editor calls it at start (it costs no measurable
// start-up time) and every file dialog before it opens. False when the translation is not
// installed: Qt's texts then stay in English.
bool UseQtHungarianTexts();
