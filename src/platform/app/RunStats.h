#pragma once
// Figures of a run that benchmarks and the command line print.
namespace chicane {
// Peak resident memory of this process so far, in megabytes (VmHWM).
double PeakMemoryMB();
// Current resident memory, in megabytes.
double CurrentMemoryMB();
// CPU time used by every thread of this process so far, in seconds.
double ProcessCpuSeconds();
}  // namespace chicane
