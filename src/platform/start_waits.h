// Two waits of the start that would fall on the window's thread one after the other: the
// accessibility bridge asking the session bus whether assistive technology listens (an answer
// from another process, or the bus started on demand), and the font database reading the font
// configuration and listing the system's fonts.
#pragma once

// Reads the font database on a second thread while the window's thread waits for the bus.
// Call once the application object exists, before the first control is made.
void OverlapStartWaits();
