#pragma once

// Registers the compiled-in images under ":/icons/"; call once at start, before any window.
// A static build of the library registers nothing behind the program's back.
void registerResources();
// Offered for symmetry; the program keeps its resources until it ends.
void unregisterResources();
