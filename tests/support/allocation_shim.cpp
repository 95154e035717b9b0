// A stand-in for C++'s allocation, preloaded (LD_PRELOAD) into the converter by tests that need
// one allocation to fail, as it does when memory runs out at that very moment.
// ICONDRAW_TEST_ALLOCATIONS="fail:K:TEXT" makes the K-th `operator new` after the program first
// opens a file whose path holds TEXT throw std::bad_alloc; every other allocation is the
// system's. Counting from that open leaves out the start-up of the run-time and the reading of
// the arguments, so that K picks the same step of the work in every run.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

struct Plan {
  long failAt = 0;  // 0: no allocation fails
  char text[256] = {};
};

const Plan& ThePlan() {
  static const Plan plan = [] {
    Plan p;
    const char* mode = ::getenv("ICONDRAW_TEST_ALLOCATIONS");
    int used = 0;
    if (mode == nullptr || std::sscanf(mode, "fail:%ld:%n", &p.failAt, &used) != 1 || used == 0)
      return Plan{};
    std::snprintf(p.text, sizeof p.text, "%s", mode + used);
    return p;
  }();
  return plan;
}

bool counting = false;
long allocations = 0;

void NoteOpen(const char* path) {
  if (!counting && ThePlan().failAt > 0 && path != nullptr && std::strstr(path, ThePlan().text))
    counting = true;
}

template <typename Function>
Function System(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

void* operator new(std::size_t size) {
  if (counting && ++allocations == ThePlan().failAt) throw std::bad_alloc();
  for (;;) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

extern "C" int open(const char* path, int flags, ...) {
  static const auto system = System<int (*)(const char*, int, ...)>("open");
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  NoteOpen(path);
  return system(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  static const auto system = System<int (*)(const char*, int, ...)>("open64");
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  NoteOpen(path);
  return system(path, flags, mode);
}
