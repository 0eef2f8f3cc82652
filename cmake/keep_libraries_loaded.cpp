// Linked into every program of the sanitizer build only (KW_ASAN): shared libraries stay loaded
// until the process ends.
//
// The leak checker runs at exit, after the libraries unloaded on the way there are gone: their
// global data is no longer scanned, so what they still held from it counts as leaked, with a
// stack that names no module (no suppression can match it, nobody can read it). Mesa's GLX
// unloads its software driver when Qt closes the X display at exit (the client on a display, as
// scripts/run starts it), and the driver keeps its description of the processor in a global for
// the life of the process (on an AMD processor, a mask per L3 cache): reported as "128 byte(s)
// leaked" in "<unknown module>". Kept loaded, that memory is still referenced and is no leak;
// a library's real leak is still reported, now with the library named in its stack, and so is
// every leak of ours.
//
// A program's own symbol comes first in the dynamic symbol lookup, ahead of the C library's and
// the sanitizer runtime's, and the linker exports it because the C library defines it: every
// dlclose of any library ends here. Nothing of ours relies on a library going away.
#include <dlfcn.h>

extern "C" int dlclose(void *) noexcept
{
    return 0;
}
