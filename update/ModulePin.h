#pragma once

/** Keeps the module that holds this code (the plug-in's shared library or DLL, or the program
    itself) loaded until the process ends, however often the host unloads it. Code that a thread may
    still be running after the plug-in has closed needs it. True when the module stays loaded. */
bool pinThisModule();
