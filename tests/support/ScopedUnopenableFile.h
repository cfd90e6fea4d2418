#pragma once

#include <juce_core/juce_core.h>

/**
    While it lives, a good file cannot be opened, as when the host has run out of file handles or
    another program holds the file while it replaces it. The file itself stays as it is.

    On Linux this process is left without a free file descriptor (the soft limit is lowered and every
    free descriptor below it is taken): every open fails with "Too many open files", for root too.
    Renaming and deleting need no descriptor and still work.

    On Windows the file is held open by another handle that shares nothing, so every other open of it
    fails with a sharing violation.

    Both come back at destruction.
*/
class ScopedUnopenableFile final
{
public:
    explicit ScopedUnopenableFile (const juce::File& file);
    ~ScopedUnopenableFile();

    /** True when an open of the file for reading fails as it should. */
    bool opensFail() const;

private:
    juce::File file;
#if JUCE_WINDOWS
    void* handle = nullptr;
#else
    unsigned long long previousLimit = 0;
    std::vector<int> taken;
#endif

    JUCE_DECLARE_NON_COPYABLE (ScopedUnopenableFile)
};
