// Linked into every program of the thread-sanitizer build (scripts/test --sanitize thread).
//
// QProcess starts a child with a vfork-style clone (CLONE_VM | CLONE_VFORK): the child runs in the
// parent's memory until it execs. ThreadSanitizer's clone interceptor handles every clone as a
// fork, so the child's half of that bookkeeping lands on the parent's own thread state: from then
// on the runtime drops every lock and unlock of the thread that started the process, and reports
// races on data that thread only ever touches under a mutex. A clone that shares the memory
// therefore goes straight to the C library, past the interceptor; any other clone still passes
// through it.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

namespace {
using Clone = int (*)(int (*)(void*), void*, int, void*, ...);

Clone cloneOf(void* handle) { return reinterpret_cast<Clone>(dlsym(handle, "clone")); }
}  // namespace

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
  // The optional arguments are passed on as they came (as the C library's own clone reads them).
  va_list rest;
  va_start(rest, arg);
  pid_t* parentTid = va_arg(rest, pid_t*);
  void* tls = va_arg(rest, void*);
  pid_t* childTid = va_arg(rest, pid_t*);
  va_end(rest);
  static const Clone libc = cloneOf(dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD));
  static const Clone intercepted = cloneOf(RTLD_NEXT);
  return ((flags & CLONE_VM) != 0 ? libc : intercepted)(fn, stack, flags, arg, parentTid, tls, childTid);
}
