#pragma once
// Standard output that could not be written (a full disk, /dev/full, a reader that went
// away) makes the tool fail, whatever it was doing, with one line on standard error.

// Flushes standard output; true once any write to it has failed. The first failure's
// cause is kept for the message at exit.
bool StdoutFailed();

// For atexit, registered first thing, so that it runs after every writer has flushed: on a
// failed output, prints the message and ends the program with status 1. A reader that went
// away (EPIPE, with SIGPIPE ignored) ends it by SIGPIPE instead, as a pipeline expects, and
// without a message.
void CheckStdoutAtExit();
