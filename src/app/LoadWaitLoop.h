#pragma once
// Runs a file load, or the text of a copy of millions of rows, on a thread of its own while
// the window's thread waits for it in a nested event loop, so that the window keeps painting.
#include <functional>

// Returns once `load` has returned.
//
// What runs on the window's thread during the wait:
//  - painting, timers, and window-system events that are not user input: expose, resize,
//    activation, and a request to close the window (which stops the load, so the wait ends
//    within one batch);
//  - calls posted by the workers (the loader's and refilter worker's status, caption, row
//    count and cursor requests) in the order they were posted;
//  - a file dropped onto the window, which is not user input to Qt: its handler starts a
//    nested load that stops this one and waits for the store's lock;
//  - Esc, when `onEscape` is given: it runs `onEscape` and goes no further.
// Other keys, clicks and wheel turns are held and reach the window in their order once the
// load is over, so the handler that started it still ends with the load. A copy is the same,
// but for the drop: its nested load empties the store, and the copy then gives up (see
// CopyText.h).
void RunLoadWhilePainting(const std::function<void()>& load,
                          const std::function<void()>& onEscape = {});
