# Sourced by the scripts that start the editor: Qt picks the desktop's own file dialog (GTK's,
# KDE's, a portal's) from the platform theme, which it chooses by these variables. Without them
# it takes its generic theme and its own widget dialog, the one the scripts answer.
# shellcheck shell=bash
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION \
  KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
