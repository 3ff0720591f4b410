#pragma once

#include "platform/jobobject.h"

// Every child process ends with the program: it is started through utool::start_registered or
// utool::run_child, which call prepare() before the start and registerProcess() right after.
using GlobalJobManager = platform::JobObject;

GlobalJobManager &globalJobManager();
// Not for use during static initialisation of other files.
inline GlobalJobManager &global_job_manager = globalJobManager();
