#pragma once

#include "utils/records/recordref.h"

// Whether a tool of the card record (or of a draft laid over one) can run now. A tool that needs
// the local engine while it is not installed first runs the engine download dialog; true when
// the engine was installed by the time it closed. Subtitle translation never needs the engine.
bool engine_ready_for(records::RecordRef flow);
