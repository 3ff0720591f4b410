#pragma once

// Registers the compiled-in images under ":/icons/"; call once at start, before any window.
// The library is static, so nothing registers them behind the program's back.
void registerResources();
// Offered for symmetry; the program keeps its resources until it ends.
void unregisterResources();
