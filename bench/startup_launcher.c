/* Starts a program on the X display named by DISPLAY and times, from just before the fork, the
 * first top-level window mapped and the first frame in which that window shows at least
 * THRESHOLD pure red pixels (the drawing). The frames are seen through X Damage events on every
 * top-level window as it is created; the map is stamped with CLOCK_MONOTONIC as it arrives, and
 * a frame with the time the server gives its Damage event (see EventTime); after each event the
 * window's pixels are read back and counted. One second after the map it reads the
 * program's VmRSS, ends it, and prints "MAP_MS SHOWN_MS RSS_KIB".
 * Usage: startup_launcher THRESHOLD PROGRAM [ARGUMENTS...] */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Windows come and go while we look at them: their errors are expected. */
static int IgnoreError(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

static long RedPixels(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return 0;
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return 0;
  long red = 0;
  const int direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
  for (int y = 0; y < image->height; ++y) {
    /* Read in place where the layout allows: XGetPixel per pixel took milliseconds for a window
     * this size, and events waited behind it. */
    const uint32_t* row = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
    for (int x = 0; x < image->width; ++x)
      if (((direct ? row[x] : XGetPixel(image, x, y)) & 0xFFFFFF) == 0xFF0000) ++red;
  }
  XDestroyImage(image);
  return red;
}

/* The server's time of an event, in our clock's milliseconds: Xvfb stamps events with
 * CLOCK_MONOTONIC in whole milliseconds, so the stamp is taken when the frame reached the
 * screen, whatever the launcher was doing then. A server on another clock gets the arrival. */
static double EventTime(Time stamp, double arrival) {
  const double server = (double)stamp + 0.5;
  return server <= arrival + 1 && server > arrival - 1000 ? server : arrival;
}

static long ResidentKiB(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* status = fopen(path, "r");
  long kib = -1;
  if (!status) return kib;
  while (fgets(line, sizeof line, status))
    if (sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
  fclose(status);
  return kib;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s THRESHOLD PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  const long threshold = atol(argv[1]);
  Display* display = XOpenDisplay(NULL);
  int damageEvent, damageError;
  if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
    fprintf(stderr, "no X display with the Damage extension\n");
    return 2;
  }
  XSetErrorHandler(IgnoreError);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const double start = Now();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  double mapped = -1, shown = -1;
  Window top = None;
  struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
  while (shown < 0 || Now() < mapped + 1000) {
    if (Now() - start > 20000) {
      fprintf(stderr, "no window showing the drawing within 20 s\n");
      kill(child, SIGKILL);
      return 1;
    }
    if (!XPending(display)) {
      poll(&connection, 1, shown < 0 ? 100 : (int)(mapped + 1000 - Now()) + 1);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    const double at = Now();
    if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
    } else if (event.type == MapNotify && event.xmap.event == root && mapped < 0) {
      mapped = at;
      top = event.xmap.window;
      if (shown < 0 && RedPixels(display, top) >= threshold) shown = at;
    } else if (event.type == damageEvent + XDamageNotify) {
      XDamageNotifyEvent* damage = (XDamageNotifyEvent*)&event;
      XDamageSubtract(display, damage->damage, None, None);
      if (shown < 0 && damage->drawable == top && RedPixels(display, top) >= threshold)
        shown = EventTime(damage->timestamp, at);
    }
  }
  const long rss = ResidentKiB(child);
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  printf("%.2f %.2f %ld\n", mapped - start, shown - start, rss);
  return 0;
}
