/* Preloaded after the address sanitizer's runtime when sanitized plug-ins run
   in an unsanitized host (daw-test.sh --asan). Preloaded, that runtime starts
   at the first allocation; in Ardour that is inside a library constructor's
   bindtextdomain, which holds gettext's lock while the runtime's start-up asks
   gettext again, and the host then hangs at its own bindtextdomain. This
   bindtextdomain allocates once before going on, so the runtime starts first. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>

char* bindtextdomain (const char* domain, const char* directory)
{
    static char* (*next) (const char*, const char*);
    void* volatile first = malloc (1);
    free (first);
    if (next == NULL)
        next = (char* (*) (const char*, const char*)) dlsym (RTLD_NEXT, "bindtextdomain");
    return next (domain, directory);
}
