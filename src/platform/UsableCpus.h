#pragma once

// The CPUs this process may run on: its affinity mask, which `taskset` and a container's CPU
// set narrow, not every CPU of the machine. At least 1. `PELLUCOR_THREADS` (a positive
// number) stands in for it, so a machine of any size can be tried at any count.
int UsableCpus();
