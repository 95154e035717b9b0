// The X part of the long soak (tools/soak.sh): random real input through the X server's test
// extension into the running editor, in bursts. After each burst every button is released, the
// window's boxes and menus closed with Escape, and then, read back from the screen:
//   - the window answers: a click on a palette swatch shows its colour as the paint colour;
//   - the drawing equals a model's: after New, the pencil and a few cells painted in palette
//     colours, the last few of them undone and some of those redone, the grid shows exactly the
//     cells that stand, on white;
//   - then the grid has black lines every 8 pixels and one colour inside each cell, and the
//     drawing at actual size (the "BMP" preview) equals its cells;
//   - the editor's process is alive; its peak resident memory is read from /proc.
// Usage: x_soak WINDOW PID EVENTS SEED. Prints one line per fault and a summary line
// "x_soak: EVENTS events, FAULTS faults, peak KB kB"; exits 1 when a fault was seen.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

// Where things are in the window's client area (as tests/e2e/driver.sh has them).
enum { kGridX = 72, kGridY = 48, kGridSide = 256 };
enum { kPreviewX = 353, kPreviewY = 81 };
enum { kPaintX = 100, kPaintY = 336 };
enum { kBurst = 1000 };

static Display* display;
static Window window;
static pid_t editor;
static int originX, originY;  // the client area's top left on the root window
static long events;
static long faults;
static long peakKb;
static int pointerX = 150, pointerY = 150;
static unsigned held;  // bit b-1 for button b
static uint64_t state = 1;
static const char* seedText = "";

static unsigned Random(unsigned below) {
  state = state * 6364136223846793005u + 1442695040888963407u;
  return (unsigned)(state >> 33) % below;
}

static XImage* Snapshot(void);
static unsigned long At(XImage* image, int x, int y);

// Reports a fault; the window as it is then goes to $ICONDRAW_SOAK_SCREENS/fault-SEED-N.ppm
// when that folder is given.
static void Fault(const char* what) {
  ++faults;
  printf("x_soak: fault after %ld events: %s\n", events, what);
  fflush(stdout);
  const char* folder = getenv("ICONDRAW_SOAK_SCREENS");
  XImage* image = folder ? Snapshot() : NULL;
  if (!image) return;
  char path[4096];
  snprintf(path, sizeof path, "%s/fault-%s-%ld.ppm", folder, seedText, events);
  if (FILE* out = fopen(path, "wb")) {
    fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) {
        const unsigned long pixel = At(image, x, y);
        const unsigned char rgb[3] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8),
                                      (unsigned char)pixel};
        fwrite(rgb, 1, 3, out);
      }
    fclose(out);
  }
  XDestroyImage(image);
}

static int IgnoreErrors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static void Sleep(long milliseconds) {
  struct timespec t = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

static void MoveTo(int x, int y) {
  pointerX = x;
  pointerY = y;
  XTestFakeMotionEvent(display, -1, originX + x, originY + y, CurrentTime);
  ++events;
}

static void Button(unsigned button, int down) {
  XTestFakeButtonEvent(display, button, down, CurrentTime);
  if (down)
    held |= 1u << (button - 1);
  else
    held &= ~(1u << (button - 1));
  ++events;
}

static void Key(KeySym symbol, int down) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down, CurrentTime);
  ++events;
}

// A key with Ctrl (and Shift) held around it.
static void Chord(KeySym symbol, int shift) {
  Key(XK_Control_L, 1);
  if (shift) Key(XK_Shift_L, 1);
  Key(symbol, 1);
  Key(symbol, 0);
  if (shift) Key(XK_Shift_L, 0);
  Key(XK_Control_L, 0);
}

static void Click(int x, int y, unsigned button) {
  MoveTo(x, y);
  Button(button, 1);
  Button(button, 0);
}

// Anywhere in the window below the command buttons and clear of the scroll bars (which would
// move the grid), half the time on the grid, now and then beside the window.
static void Somewhere(int* x, int* y) {
  const unsigned where = Random(20);
  if (where < 10) {
    *x = kGridX - 10 + (int)Random(kGridSide + 20);
    *y = 50 + (int)Random(kGridSide + 8);  // never up on the command buttons (Save, Open)
  } else if (where < 19) {
    *x = (int)Random(380);
    *y = 50 + (int)Random(300);
  } else {
    *x = 410 + (int)Random(40);
    *y = (int)Random(400);
  }
}

static void RandomEvent(void) {
  const unsigned roll = Random(100);
  int x, y;
  if (roll < 45) {
    if (Random(10) < 7) {
      x = pointerX + (int)Random(49) - 24;
      y = pointerY + (int)Random(49) - 24;
      if (y < 50) y = 50;
    } else {
      Somewhere(&x, &y);
    }
    MoveTo(x, y);
  } else if (roll < 60) {
    const unsigned button = Random(10) < 7 ? 1 : 2 + Random(2);
    if (!(held & (1u << (button - 1)))) {
      Somewhere(&x, &y);
      MoveTo(x, y);
      Button(button, 1);
    }
  } else if (roll < 75) {
    for (unsigned button = 1; button <= 3; ++button)
      if (held & (1u << (button - 1))) {
        Button(button, 0);
        break;
      }
  } else if (roll < 90) {
    // A click on a control: a tool, a palette swatch, the background swatch, Undo, and now and
    // then New (which would otherwise wipe most drawings before they grow).
    const unsigned which = Random(20);
    if (which < 7)
      Click(32, 48 + 64 + 32 * (int)Random(7) + 16, 1);
    else if (which < 15)
      Click(200 + 16 * (int)Random(8) + 8, 312 + 16 * (int)Random(2) + 8, 1 + Random(3));
    else if (which < 17)
      Click(164, 336, 1);
    else if (which < 19)
      Click(249, 24, 1);
    else
      Click(344, 24, 1);
  } else if (roll < 94) {
    // Undo and Redo often, Copy, Paste and New (which replace the drawing) rarely.
    const unsigned which = Random(20);
    if (which < 8)
      Chord(XK_z, 0);
    else if (which < 16)
      Chord(which < 14 ? XK_z : XK_y, which < 14);  // Redo, and Ctrl+Y (a desktop's Redo)
    else
      Chord(which < 18 ? XK_c : which < 19 ? XK_v : XK_n, 0);
  } else {
    // Shift held over a few moves: a frozen rubber band.
    Key(XK_Shift_L, 1);
    for (int i = 0; i < 3; ++i) {
      const int y = pointerY + (int)Random(17) - 8;
      MoveTo(pointerX + (int)Random(17) - 8, y < 50 ? 50 : y);
    }
    Key(XK_Shift_L, 0);
  }
  XFlush(display);
}

// The client area's pixels, or NULL when the window cannot be read.
static XImage* Snapshot(void) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return NULL;
  if (attributes.map_state != IsViewable) return NULL;
  return XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                   AllPlanes, ZPixmap);
}

static unsigned long At(XImage* image, int x, int y) {
  if (x < 0 || y < 0 || x >= image->width || y >= image->height) return 0xFFFFFFFFu;
  return XGetPixel(image, x, y) & 0xFFFFFF;
}

// The rules the screen shows; NULL when they hold.
static const char* ScreenRule(XImage* image) {
  for (int y = 0; y < kGridSide; ++y)
    for (int x = 0; x < kGridSide; ++x) {
      const unsigned long pixel = At(image, kGridX + x, kGridY + y);
      if (x % 8 == 0 || y % 8 == 0) {
        if (pixel != 0) return "a grid line is not black";
      } else if (pixel != At(image, kGridX + x / 8 * 8 + 4, kGridY + y / 8 * 8 + 4)) {
        return "a cell holds two colours";
      }
    }
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      if (At(image, kPreviewX + cx, kPreviewY + cy) !=
          At(image, kGridX + 8 * cx + 4, kGridY + 8 * cy + 4))
        return "the drawing at actual size differs from the grid";
  return NULL;
}

// Waits up to 10 s for `done` to hold on the screen; returns the last rule broken, or NULL.
static const char* WaitForScreen(const char* (*check)(XImage*)) {
  const char* broken = "the window cannot be read";
  for (int i = 0; i < 100; ++i) {
    XSync(display, False);
    XImage* image = Snapshot();
    if (image) {
      broken = check(image);
      XDestroyImage(image);
      if (!broken) return NULL;
    }
    Sleep(100);
  }
  return broken;
}

// The palette's swatches (Shape1 … Shape16) and their colours.
static const struct {
  int x, y;
  unsigned long rgb;
} kSwatches[16] = {
    {320, 336, 0x000000}, {304, 336, 0x800000}, {288, 336, 0x008000}, {272, 336, 0x808000},
    {256, 336, 0x000080}, {240, 336, 0x800080}, {224, 336, 0x008080}, {208, 336, 0x808080},
    {320, 320, 0xC0C0C0}, {304, 320, 0xFF0000}, {288, 320, 0x00FF00}, {272, 320, 0xFFFF00},
    {256, 320, 0x0000FF}, {240, 320, 0xFF00FF}, {224, 320, 0x00FFFF}, {208, 320, 0xFFFFFF},
};

static unsigned long model[32][32];
static const char* GridShowsModel(XImage* image) {
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      if (At(image, kGridX + 8 * cx + 4, kGridY + 8 * cy + 4) != model[cy][cx])
        return "the drawing differs from the model's";
  return NULL;
}

// New, the pencil, 4 to 10 cells painted, up to 3 of them undone, some of those redone; the model
// follows.
static void DrawModel(void) {
  for (int cy = 0; cy < 32; ++cy)
    for (int cx = 0; cx < 32; ++cx)
      model[cy][cx] = 0xFFFFFF;
  Click(344, 24, 1);           // New
  Click(32, 48 + 64 + 16, 1);  // the pencil
  struct {
    int cx, cy;
    unsigned long before, after;
  } painted[10];
  const int cells = 4 + (int)Random(7);
  for (int i = 0; i < cells; ++i) {
    const unsigned swatch = Random(16);
    const int cx = (int)Random(32), cy = (int)Random(32);
    Click(kSwatches[swatch].x, kSwatches[swatch].y, 1);
    Click(kGridX + 8 * cx + 4, kGridY + 8 * cy + 4, 1);
    painted[i].cx = cx;
    painted[i].cy = cy;
    painted[i].before = model[cy][cx];
    painted[i].after = model[cy][cx] = kSwatches[swatch].rgb;
  }
  int last = cells - 1;  // the last painted cell not undone
  for (int undos = (int)Random(4); undos > 0; --undos, --last) {
    Chord(XK_z, 0);
    model[painted[last].cy][painted[last].cx] = painted[last].before;
  }
  for (int redos = (int)Random((unsigned)(cells - 1 - last) + 1); redos > 0; --redos) {
    ++last;
    // Redo: Ctrl+Shift+Z (Ctrl+Y is a desktop's own Redo key, which a bare X server has not).
    Chord(XK_z, 1);
    model[painted[last].cy][painted[last].cx] = painted[last].after;
  }
  MoveTo(kGridX + 4, kGridY + kGridSide - 4);
  XFlush(display);
}

static unsigned long wantedPaint;
static const char* PaintShowsWanted(XImage* image) {
  return At(image, kPaintX, kPaintY) == wantedPaint ? NULL : "the paint colour does not follow";
}

static void ReadPeak(void) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", (int)editor);
  FILE* status = fopen(path, "r");
  if (!status) return;
  char line[256];
  long kb;
  while (fgets(line, sizeof line, status))
    if (sscanf(line, "VmHWM: %ld", &kb) == 1 && kb > peakKb) peakKb = kb;
  fclose(status);
}

// Ends the burst and checks what the screen and the process show. Returns 0 when the editor
// is gone.
static int CheckAfterBurst(void) {
  for (unsigned button = 1; button <= 3; ++button)
    if (held & (1u << (button - 1))) Button(button, 0);
  for (int i = 0; i < 2; ++i) {
    Key(XK_Escape, 1);
    Key(XK_Escape, 0);
  }
  MoveTo(kGridX + 4, kGridY + kGridSide - 4);  // over the grid: no hint shows there
  if (kill(editor, 0) != 0) {
    Fault("the editor is gone");
    return 0;
  }
  // The window answers: a swatch of another colour than the paint's becomes the paint colour.
  XImage* image = Snapshot();
  if (!image) {
    Fault("the window cannot be read");
    return kill(editor, 0) == 0;
  }
  const unsigned long paint = At(image, kPaintX, kPaintY);
  int sx = 0, sy = 0;
  for (int first = (int)Random(16), i = 0; i < 16; ++i) {
    sx = 200 + 16 * ((first + i) % 8) + 8;
    sy = 312 + 16 * ((first + i) / 8 % 2) + 8;
    if (At(image, sx, sy) != paint) break;
  }
  wantedPaint = At(image, sx, sy);
  XDestroyImage(image);
  Click(sx, sy, 1);
  XFlush(display);
  const char* broken = WaitForScreen(PaintShowsWanted);
  if (broken) Fault(broken);
  // A right or middle press released away from the drawing leaves the previews as they were
  // until the next operation that refreshes them: they are compared after the model's drawing,
  // whose left clicks refresh them.
  DrawModel();
  broken = WaitForScreen(GridShowsModel);
  if (broken) Fault(broken);
  broken = WaitForScreen(ScreenRule);
  if (broken) Fault(broken);
  ReadPeak();
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: x_soak WINDOW PID EVENTS SEED\n");
    return 2;
  }
  window = (Window)strtoul(argv[1], NULL, 0);
  editor = (pid_t)atoi(argv[2]);
  const long wanted = atol(argv[3]);
  seedText = argv[4];
  state = strtoull(argv[4], NULL, 0) * 2654435761u + 1;
  display = XOpenDisplay(NULL);
  int eventBase, errorBase, major, minor;
  if (!display || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
    fprintf(stderr, "x_soak: no X server with the test extension\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &originX, &originY,
                        &child);
  int alive = 1;
  while (alive && events < wanted) {
    const long end = events + kBurst;
    while (events < end)
      RandomEvent();
    alive = CheckAfterBurst();
  }
  printf("x_soak: %ld events, %ld faults, peak %ld kB\n", events, faults, peakKb);
  XCloseDisplay(display);
  return faults == 0 ? 0 : 1;
}
