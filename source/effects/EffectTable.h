#pragma once

#include "EffectProcessor.h"

#include <array>
#include <memory>

namespace Braidmix
{

/** THRU and every module of modules/ModuleList.h. */
constexpr int numEffectTypes = 24;

/**
    One row of the effect table. The row index is the value of a slot's "fx_type_ctl_" parameter,
    which presets and host states store, so the order of the rows never changes.
*/
struct EffectTypeInfo
{
    const dsp::EffectDescriptor* descriptor; // the effect's own, kept with its module
    std::unique_ptr<EffectProcessor> (*create)();
    const char* displayName; // from the descriptor
    bool followsHostTempo; // from the descriptor
    double (*tailSeconds) (const dsp::TailSettings&) noexcept; // the module's own
};

/** The 24 effect types in type-index order, built from their descriptors; the factory, the
    catalogue and the tests read it. */
extern const std::array<EffectTypeInfo, numEffectTypes> effectTable;

/** A new effect object of the given type index (0 to 23); nullptr for an index outside the table. */
std::unique_ptr<EffectProcessor> createEffectProcessor (int typeIndex);

} // namespace Braidmix
