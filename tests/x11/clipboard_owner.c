// An X client that owns the CLIPBOARD selection and answers badly, as a hung or vanishing
// program does, for the tests of Paste in a real X server. It prints "ready" once it owns the
// selection, then one line "asked TARGET" for every request it receives.
//   clipboard_owner silent    never answers
//   clipboard_owner targets   lists its formats (image/png), never sends the data
//   clipboard_owner incr      lists its formats, then starts an incremental transfer and stalls
//   clipboard_owner dies      ends at the first request
//   clipboard_owner offer TYPE FILE   lists TYPE and sends FILE's bytes (a small file) as TYPE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void Answer(Display* display, const XSelectionRequestEvent* request, Atom property) {
  XSelectionEvent notify;
  memset(&notify, 0, sizeof notify);
  notify.type = SelectionNotify;
  notify.display = display;
  notify.requestor = request->requestor;
  notify.selection = request->selection;
  notify.target = request->target;
  notify.property = property;
  notify.time = request->time;
  XSendEvent(display, request->requestor, False, NoEventMask, (XEvent*)&notify);
  XFlush(display);
}

// The whole content of the file at `path`, or NULL.
static unsigned char* ReadFile(const char* path, long* size) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return NULL;
  unsigned char* bytes = NULL;
  if (fseek(file, 0, SEEK_END) == 0 && (*size = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0)
    bytes = malloc(*size > 0 ? (size_t)*size : 1);
  if (bytes != NULL && fread(bytes, 1, (size_t)*size, file) != (size_t)*size) {
    free(bytes);
    bytes = NULL;
  }
  fclose(file);
  return bytes;
}

int main(int argc, char** argv) {
  const char* mode = argc >= 2 ? argv[1] : "";
  const int offer = strcmp(mode, "offer") == 0;
  if (offer ? argc != 4
            : argc != 2 || (strcmp(mode, "silent") != 0 && strcmp(mode, "targets") != 0 &&
                            strcmp(mode, "incr") != 0 && strcmp(mode, "dies") != 0)) {
    fprintf(stderr, "usage: clipboard_owner silent|targets|incr|dies|offer TYPE FILE\n");
    return 2;
  }
  long size = 0;
  unsigned char* content = NULL;
  if (offer && (content = ReadFile(argv[3], &size)) == NULL) {
    fprintf(stderr, "clipboard_owner: cannot read %s\n", argv[3]);
    return 1;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "clipboard_owner: cannot open the display\n");
    return 1;
  }
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom targets = XInternAtom(display, "TARGETS", False);
  const Atom offeredType = XInternAtom(display, offer ? argv[2] : "image/png", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) {
    fprintf(stderr, "clipboard_owner: cannot own the clipboard\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionClear) return 0;
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent* request = &event.xselectionrequest;
    char* name = XGetAtomName(display, request->target);
    printf("asked %s\n", name ? name : "?");
    fflush(stdout);
    XFree(name);
    if (strcmp(mode, "dies") == 0) return 0;
    if (strcmp(mode, "silent") == 0) continue;
    if (request->target == targets) {
      const Atom offered[] = {targets, offeredType};
      XChangeProperty(display, request->requestor, request->property, XA_ATOM, 32, PropModeReplace,
                      (const unsigned char*)offered, 2);
      Answer(display, request, request->property);
    } else if (request->target == offeredType && offer) {
      XChangeProperty(display, request->requestor, request->property, offeredType, 8,
                      PropModeReplace, content, (int)size);
      Answer(display, request, request->property);
    } else if (request->target == offeredType && strcmp(mode, "incr") == 0) {
      // The announced size of a transfer whose chunks never follow.
      const long size = 100000;
      XChangeProperty(display, request->requestor, request->property, incr, 32, PropModeReplace,
                      (const unsigned char*)&size, 1);
      Answer(display, request, request->property);
    }
  }
}
