// Input of the floor check's own test, never compiled: the formats stand below the utilities
// that use them, on the JSON value and the process-wide state.
#include "formats/reader.h"

#include "config/devlog.h"
#include "json/orderedjson.h"
#include "utils/subtitle/subtitleutil.h"
