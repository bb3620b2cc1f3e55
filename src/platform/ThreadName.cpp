#include "platform/ThreadName.h"

#include <pthread.h>

#include <algorithm>
#include <string>

void NameThisThread(std::string_view role) {
    constexpr size_t kMaxName = 15;
    std::string name(kThreadNamePrefix);
    name += role;
    name.resize(std::min(name.size(), kMaxName));
    // A name that cannot be set leaves the thread as it was: it only tells a reader who runs.
    pthread_setname_np(pthread_self(), name.c_str());
}
