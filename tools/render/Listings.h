#pragma once

namespace Braidmix::tools
{

// What --list-effects, --list-params and --list-presets print on the standard output.

void listEffects();
void listParameters();
void listPresets();

} // namespace Braidmix::tools
