#pragma once

// A TCP port free on 127.0.0.1 at this moment (the system picks it for port 0); 0 when none.
int find_free_port();
