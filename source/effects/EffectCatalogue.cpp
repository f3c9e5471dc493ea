/*
 * Builds the picker's lookup tables once from the effect table: one entry per type with its name,
 * description and grid position, one colour per column, and a column-by-row grid that maps back to
 * type indices.
 */
#include "EffectCatalogue.h"

#include "EffectTable.h"

#include <algorithm>

namespace Braidmix
{

namespace
{
    const juce::uint32 columnArgb[] = { 0xFF4BC89A, 0xFF96CA30, 0xFFCCB51F, 0xFFC67624, 0xFFD8504D, 0xFFDD42C2 };
} // namespace

EffectCatalogue::EffectCatalogue()
{
    for (auto argb : columnArgb)
        columnColours.emplace_back (argb);

    for (int index = 0; index < numEffectTypes; ++index)
    {
        const auto& descriptor = *effectTable[(size_t) index].descriptor;
        EffectInfo info { descriptor.displayName, descriptor.column, descriptor.row, {} };
        info.description = juce::CharPointer_UTF8 (descriptor.description);
        entries.push_back (std::move (info));
    }

    // Each column is sized by the number of types placed in it, so the rows within a column must
    // run from 0 to that count minus 1.
    grid.resize (columnColours.size());
    std::vector<int> counts (columnColours.size(), 0);
    for (const auto& e : entries)
        ++counts[(size_t) e.column];
    for (size_t c = 0; c < grid.size(); ++c)
        grid[c].assign ((size_t) counts[c], 0);
    // maxRows is the tallest column's count.
    maxRows = *std::max_element (counts.begin(), counts.end());

    for (int index = 0; index < numEffectTypes; ++index)
        grid[(size_t) entries[(size_t) index].column][(size_t) entries[(size_t) index].row] = index;
}

} // namespace Braidmix
