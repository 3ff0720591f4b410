#pragma once

// Whether this is the developer build (KELB_ENV=dev): it prints diagnostics, needs no launcher
// and may be pointed at other services.
bool is_dev_build();
