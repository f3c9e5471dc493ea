/*
 * Checks the shared effect catalogue: 24 entries, each placed at a distinct cell of a grid of 6
 * columns by 4 rows that maps back to the entry's index. Entry names must agree with both the
 * stored effect order and the effect table. Columns carry fixed colours that colourOf hands to
 * their effects, and every entry carries a non-empty description. All holders of the catalogue
 * share one instance.
 */
#include "effects/EffectCatalogue.h"
#include "effects/EffectTable.h"
#include "support/StoredEffectOrder.h"

#include <gtest/gtest.h>

#include <set>

using Braidmix::EffectCatalogue;

TEST (EffectCatalogue, GridAndEntriesAreInverse)
{
    juce::SharedResourcePointer<EffectCatalogue> catalogue;
    ASSERT_EQ (catalogue->entries.size(), 24u);
    ASSERT_EQ (catalogue->grid.size(), 6u);
    EXPECT_EQ (catalogue->maxRows, 4);

    std::set<std::pair<int, int>> positions;
    for (size_t t = 0; t < catalogue->entries.size(); ++t)
    {
        const auto& e = catalogue->entries[t];
        ASSERT_TRUE (e.column >= 0 && e.column < 6 && e.row >= 0 && e.row < 4) << t;
        positions.insert ({ e.column, e.row });
        // The grid stores the entry index, so entry to cell and cell to entry must be inverse
        // lookups.
        EXPECT_EQ (catalogue->grid[(size_t) e.column][(size_t) e.row], (int) t);
    }
    // A set of 24 distinct cells means no two entries share a cell, and with 6 × 4 = 24 cells
    // every cell is filled.
    EXPECT_EQ (positions.size(), 24u) << "every picker position holds exactly one effect";
    for (const auto& column : catalogue->grid)
        EXPECT_EQ (column.size(), 4u);

    EXPECT_EQ (catalogue->grid[2][1], 3);
    EXPECT_EQ (catalogue->grid[4][2], 4);
    EXPECT_EQ (catalogue->grid[5][3], 23);
}

TEST (EffectCatalogue, NamesFollowTheEffectTableAndColoursTheirColumn)
{
    juce::SharedResourcePointer<EffectCatalogue> catalogue;
    const auto& names = braidmix_test::storedEffectOrder;
    for (size_t t = 0; t < 24; ++t)
    {
        EXPECT_EQ (catalogue->entries[t].name, juce::String (names[t])) << t;
        // Names are checked against both sources, so the catalogue, the effect table and the
        // stored order must all agree.
        EXPECT_EQ (catalogue->entries[t].name, juce::String (Braidmix::effectTable[t].displayName)) << t;
    }

    const juce::uint32 colours[] = { 0xFF4BC89A, 0xFF96CA30, 0xFFCCB51F, 0xFFC67624, 0xFFD8504D, 0xFFDD42C2 };
    for (size_t c = 0; c < 6; ++c)
        EXPECT_EQ (catalogue->columnColours[c].getARGB(), colours[c]);
    // Entry 13 takes the third column's colour, the one listed at index 2 above.
    EXPECT_EQ (catalogue->colourOf (13).getARGB(), 0xFFCCB51Fu); // BOT DELAY among the delays

    // Spot checks of the exact texts, line breaks and the original spelling included.
    EXPECT_EQ (catalogue->entries[0].description, juce::String ("A dummy processor that lets the signal pass through."));
    EXPECT_EQ (catalogue->entries[21].description,
               juce::String ("This processor keeps only the transients of the input signal.\nThe X axis controls the "
                             "envelope release time while the Y axis controls the detection sensitivity.\nThis effect "
                             "works best on percussive sounds."));
    EXPECT_TRUE (catalogue->entries[12].description.contains ("much more agressive sound"));
    EXPECT_TRUE (catalogue->entries[13].description.startsWith ("A tempo-synced delay with a some pitch-shifting"));
    for (const auto& e : catalogue->entries)
        EXPECT_FALSE (e.description.isEmpty()) << e.name;
}

TEST (EffectCatalogue, OneSharedInstanceForAllHolders)
{
    // Two holders alive at once must see the same object.
    juce::SharedResourcePointer<EffectCatalogue> a, b;
    EXPECT_EQ (&a.get(), &b.get());
}
