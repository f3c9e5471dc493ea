#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <stdexcept>

namespace Braidmix::tools
{

/** A failure the user can act on: main prints its message and exits with 1. */
struct ToolError : std::runtime_error
{
    explicit ToolError (const juce::String& message) : std::runtime_error (message.toStdString()) {}
};

/**
    Where a render's bytes go, and how they get there without damaging anything.

    - A new path or an existing regular file: the bytes go to a temporary file beside it, which
      commit() renames over the target. An existing file keeps its permissions; a read-only one is
      refused unless force is set.
    - A symbolic link is followed to its final target, which is then written as above (and checked
      against the input like any other target).
    - "-" and /dev/stdout: the standard output. A named pipe, or a character device other than a
      terminal (/dev/null for a dry run): written directly, never replaced.
    - Anything else (a folder, a block device, a socket, a terminal) is refused.

    Until commit(), the destructor removes the temporary file, and so do SIGINT, SIGTERM and SIGHUP
    before they end the program.
*/
class OutputFile
{
public:
    /** Throws ToolError, saying why, when the path cannot or must not be written. */
    OutputFile (const juce::String& requestedPath, const juce::File& input, bool force);
    ~OutputFile();

    /** Throws ToolError with the system's reason when a write fails. */
    void write (const void* data, size_t size);

    /** Everything written: the temporary file takes the target's place. Throws ToolError. */
    void commit();

    /** The target for messages: its full path, or "the standard output". */
    juce::String describe() const;
    bool isStandardOutput() const noexcept;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (OutputFile)
};

} // namespace Braidmix::tools
