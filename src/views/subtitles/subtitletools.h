#pragma once

#include "component/section/workflowtools.h"

// The subtitle section's workflow pages by flow_name.
WorkflowTools subtitle_tools();
