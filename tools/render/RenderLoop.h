#pragma once

#include "RenderOptions.h"

namespace Braidmix::tools
{

/** One render as the options ask for it: the input (or the demo loop) through a processor set up
    from the state file, the preset and the overrides, into the output file, with a report of what
    was written. Returns the exit code; throws ToolError for anything the user can put right. */
int render (const RenderOptions& options);

} // namespace Braidmix::tools
