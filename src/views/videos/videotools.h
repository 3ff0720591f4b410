#pragma once

#include "component/section/workflowtools.h"

// The video section's workflow pages by flow_name.
WorkflowTools video_tools();
