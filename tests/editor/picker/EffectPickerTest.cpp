// The effect picker: the catalogue turned on its side, and the one description bubble.

#include "editor/ChainTestSupport.h"
#include "editor/picker/EffectPickerView.h"

using namespace braidmix_test;

namespace
{
// Builds a right-button mouse-down at (5, 5) in the component's own coordinates and hands it
// straight to its mouseDown, with the component as both event and originator and a click count of
// 1, so no real pointer or desktop dispatch is involved.
void rightClick (juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at { 5.0f, 5.0f };
    c.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                   juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at,
                                   now, 1, false));
}
} // namespace

// Six lines of tiles, each line taking its colour from the catalogue column of the same index, so
// each catalogue column is laid out as one horizontal line.
TEST (EffectPicker, ShowsEveryEffectOnceInCatalogueLines)
{
    Braidmix::EffectPickerView picker;
    picker.setSize (980, 196);
    juce::SharedResourcePointer<Braidmix::EffectCatalogue> catalogue;

    ASSERT_EQ (picker.tiles.size(), 6u);
    std::vector<int> seen;
    for (size_t line = 0; line < 6; ++line)
    {
        for (size_t position = 0; position < picker.tiles[line].size(); ++position)
        {
            const auto& tile = *picker.tiles[line][position];
            seen.push_back (tile.getTypeIndex());
            EXPECT_EQ (tile.getColour(), catalogue->columnColours[line]);
            if (position > 0) // left to right along a line, lines from top to bottom
                EXPECT_GT (tile.getX(), picker.tiles[line][position - 1]->getRight());
            // Each tile is compared with the first tile of the line above, so the lines must not
            // overlap vertically.
            if (line > 0)
                EXPECT_GT (tile.getY(), picker.tiles[line - 1][0]->getBottom());
        }
    }
    // After sorting, the type indices collected from the tiles must read 0, 1, ..., 23.
    std::sort (seen.begin(), seen.end());
    for (int t = 0; t < 24; ++t)
        EXPECT_EQ (seen[(size_t) t], t);

    const char* const top[] = { "THRU", "PAN AMP", "PEAK EQ", "NOTCH EQ" };
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (picker.tiles[0][k]->getName(), top[k]);
    EXPECT_EQ (picker.tiles[5][0]->getName(), "PITCHA");
    // The design size leaves margins of 22 at both sides.
    EXPECT_EQ (picker.tiles[0][0]->getX(), 22);
    // With four tiles on the top line, both margins are 22, so the tiles and their gaps span 980 -
    // 2 × 22 = 936 pixels.
    EXPECT_EQ (980 - picker.tiles[0][3]->getRight(), 22);
}

// One bubble serves every tile: a right click moves it next to the clicked tile instead of making
// another.
TEST (EffectPicker, RightClickMovesTheOneBubbleToTheTile)
{
    Braidmix::EffectPickerView picker;
    picker.setSize (980, 196);
    auto& first = *picker.tiles[0][1];
    auto& second = *picker.tiles[4][3];

    // Before any click the bubble is either hidden or has empty bounds.
    EXPECT_FALSE (picker.bubble.isVisible() && ! picker.bubble.getBounds().isEmpty());
    rightClick (first);
    // Lets queued message-thread work run before the bubble's state is read.
    runPendingMessages();
    ASSERT_TRUE (picker.bubble.isVisible());
    const auto nearFirst = picker.bubble.getBounds();
    // The bubble is judged by which tile its centre is nearer to, not by an exact position.
    EXPECT_LT (nearFirst.getCentre().getDistanceFrom (first.getBounds().getCentre()),
               nearFirst.getCentre().getDistanceFrom (second.getBounds().getCentre()));

    rightClick (second);
    runPendingMessages();
    ASSERT_TRUE (picker.bubble.isVisible());
    const auto nearSecond = picker.bubble.getBounds();
    EXPECT_LT (nearSecond.getCentre().getDistanceFrom (second.getBounds().getCentre()),
               nearSecond.getCentre().getDistanceFrom (first.getBounds().getCentre()));
    // Still 25 children after two clicks, so the second click reused the bubble rather than adding
    // one.
    EXPECT_EQ (picker.getNumChildComponents(), 25); // 24 tiles and the one bubble
}
