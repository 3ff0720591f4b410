#pragma once

#include "component/section/workflowtools.h"

// The dubbing section's workflow pages by flow_name.
WorkflowTools dub_tools();
