#pragma once
// Whether a message is one frame of a stack trace: "at …(…)", "Caused by: …", "... N more"
// of a Java trace, or "#NN pc …" of a native one.
#include "platform/WStr.h"

bool IsStackFrame(const WStr& message);
