#pragma once

#include <string_view>

namespace Braidmix
{

/**
    The one depth limit on documents from outside: host states, preset files, the user default,
    MIDI map files and the JSON texts inside them (step rows, view modes).

    JUCE's XML and JSON readers recurse once per nesting level, and so do the XmlElement, ValueTree
    and var code that handles what they return. A few thousand levels overflow the 1 MB main-thread
    stack of a typical host; our documents nest three levels at most (a step row is one flat array).
    Both scans here run in a loop with constant memory and must pass before a JUCE reader sees the
    text; they read it up to its end or its first NUL, where JUCE's readers stop as well.

    No JUCE here, so the scans can be tested and reasoned about alone.
*/
class NestingLimit
{
public:
    /** Deeper than any document this product writes, shallow enough for any thread's stack. */
    static constexpr int maxDepth = 32;

    /**
        True if the XML text nests its elements no deeper than maxDepth, counted the way JUCE's
        XmlDocument will read it. XML that this scan cannot follow exactly as JUCE would is refused
        as well (false): a document type declaration (its entities can expand into elements, with no
        bound this scan could see), a tag that is not plain name="value" pairs, and an '&' that does
        not start a complete reference. JUCE's reader steps past such places by rules of its own (it
        reads an unknown "&<a><a>...;" as elements), which would let nesting slip by uncounted. None
        of them occurs in a document this product writes. Text that merely ends early passes: JUCE's
        reading ends there too, and it refuses the document itself.
    */
    static bool xmlWithinLimit (std::string_view text) noexcept;

    /** True if no array or object in the JSON text is nested deeper than maxDepth. Strings (in
        double or single quotes, with backslash escapes, as JUCE's reader takes them) are skipped. */
    static bool jsonWithinLimit (std::string_view text) noexcept;
};

} // namespace Braidmix
