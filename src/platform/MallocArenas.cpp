#include "platform/MallocArenas.h"

#include <malloc.h>

#include <mutex>

void BoundMallocArenas() {
#ifdef M_ARENA_MAX
    static std::once_flag once;
    // The main arena and one more, for the threads that meet it locked.
    std::call_once(once, [] { mallopt(M_ARENA_MAX, 2); });
#endif
}
