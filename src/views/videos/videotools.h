#pragma once

#include "component/workflowtools.h"

// The video section's workflow pages by flow_name.
WorkflowTools video_tools();
