#pragma once

// A runtime folder of the program's own where the session names none (XDG_RUNTIME_DIR unset): Qt
// would make one in the temporary folder, and say so, only to look there for a sandbox's marker.
// The program gives it an empty folder instead, for the start alone: removed again when the start
// is over or the program cannot start, and by a signal that ends the program meanwhile (hang-up,
// interrupt, terminate; one that the caller left ignored, as nohup does the hang-up, stays
// ignored). Unix only.
void makeStopgapRuntime();
void removeStopgapRuntime();
