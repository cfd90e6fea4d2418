#pragma once

/** How many threads this process has now, as the operating system counts them. */
int threadsInThisProcess();
