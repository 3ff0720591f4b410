#pragma once

#include "component/workflowtools.h"

// The dubbing section's workflow pages by flow_name.
WorkflowTools dub_tools();
