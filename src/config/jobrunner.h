#pragma once

#include "platform/jobobject.h"

// The engine's one-shot tasks end with the program: workers call prepare() before starting a task
// and registerProcess() right after.
using GlobalJobManager = platform::JobObject;

GlobalJobManager &globalJobManager();
// Not for use during static initialisation of other files.
inline GlobalJobManager &global_job_manager = globalJobManager();
