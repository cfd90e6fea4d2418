#pragma once

/** Whether the shared library or DLL at this path (as it was opened) is loaded in this process. */
bool isLibraryLoaded (const char* path);
