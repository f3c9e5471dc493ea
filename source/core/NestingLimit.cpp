#include "NestingLimit.h"

#include <cstddef>

namespace Braidmix
{

namespace
{
    constexpr auto npos = std::string_view::npos;

    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    /** The characters JUCE's reader takes as part of a tag or attribute name, ASCII only: names
        beyond ASCII never occur in our documents and JUCE's idea of a letter there is its own. */
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';
    }

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    bool isHexDigit (char c) noexcept
    {
        return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    /**
        The end of a complete reference starting at the '&' at pos ("&amp;", "&#60;", "&#x3c;", or a
        name and ';'), or npos. JUCE's reader looks for the ';' wherever it is, past quotes and tags,
        and parses an unknown name that starts with '<' as elements: only these shapes are let through.
    */
    size_t endOfReference (std::string_view text, size_t pos) noexcept
    {
        auto i = pos + 1;
        size_t digits = 0;

        if (i < text.size() && text[i] == '#')
        {
            ++i;
            const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
            if (hex)
                ++i;
            // JUCE reads at most 8 hex or 12 decimal digits before it gives up mid-reference.
            const size_t maxDigits = hex ? 8 : 12;
            while (i < text.size() && (hex ? isHexDigit (text[i]) : isDigit (text[i])) && digits < maxDigits)
                ++i, ++digits;
        }
        else
        {
            if (i >= text.size() || ! (isNameChar (text[i]) && ! isDigit (text[i]) && text[i] != '-' && text[i] != '.'))
                return npos;
            while (i < text.size() && isNameChar (text[i]))
                ++i, ++digits;
        }

        return digits > 0 && i < text.size() && text[i] == ';' ? i + 1 : npos;
    }

    bool startsWith (std::string_view text, size_t pos, std::string_view prefix) noexcept
    {
        return text.substr (pos, prefix.size()) == prefix;
    }

    /** The position just after the terminator found from pos on, or npos. */
    size_t skipPast (std::string_view text, size_t pos, std::string_view terminator) noexcept
    {
        const auto found = text.find (terminator, pos);
        return found == npos ? npos : found + terminator.size();
    }
} // namespace

bool NestingLimit::xmlWithinLimit (std::string_view text) noexcept
{
    text = text.substr (0, text.find ('\0'));
    int depth = 0;
    size_t i = 0;

    while (i < text.size())
    {
        const auto c = text[i];

        if (c == '&')
        {
            i = endOfReference (text, i);
            if (i == npos)
                return false;
            continue;
        }

        if (c != '<')
        {
            ++i;
            continue;
        }

        // Comments, processing instructions (the XML declaration) and character data: skipped whole,
        // as JUCE's reader skips them. Text that ends inside one (or anywhere) ends JUCE's reading
        // too, no deeper than counted so far.
        if (startsWith (text, i, "<!--"))
            i = skipPast (text, i + 4, "-->");
        else if (startsWith (text, i, "<?"))
            i = skipPast (text, i + 2, "?>");
        else if (startsWith (text, i, "<![CDATA["))
            i = skipPast (text, i + 9, "]]>");
        else if (startsWith (text, i, "<!"))
            return false; // a document type declaration, or no XML at all
        else if (startsWith (text, i, "</"))
        {
            // JUCE ends the innermost element at any closing tag, whatever its name.
            i = skipPast (text, i + 2, ">");
            if (i == npos)
                return true;
            if (depth == 0)
                return false;
            if (--depth == 0)
                return true; // the root is closed; the reader stops there
            continue;
        }
        else
        {
            // A start tag: a name, then name="value" pairs, then '>' or "/>".
            ++i;
            if (i >= text.size())
                return true;
            if (! isNameChar (text[i]))
                return false;
            while (i < text.size() && isNameChar (text[i]))
                ++i;

            for (;;)
            {
                while (i < text.size() && isSpace (text[i]))
                    ++i;
                if (i >= text.size())
                    return true;

                if (startsWith (text, i, "/>"))
                {
                    i += 2;
                    if (depth == 0)
                        return true; // an empty root
                    break;
                }

                if (text[i] == '>')
                {
                    ++i;
                    if (++depth > maxDepth)
                        return false;
                    break;
                }

                if (! isNameChar (text[i]))
                    return false;
                while (i < text.size() && isNameChar (text[i]))
                    ++i;
                while (i < text.size() && isSpace (text[i]))
                    ++i;
                if (i < text.size() && text[i] != '=')
                    return false;
                ++i;
                while (i < text.size() && isSpace (text[i]))
                    ++i;
                if (i >= text.size())
                    return true;
                if (text[i] != '"' && text[i] != '\'')
                    return false;

                const auto quote = text[i++];
                while (i < text.size() && text[i] != quote)
                {
                    if (text[i] == '&')
                    {
                        i = endOfReference (text, i);
                        if (i == npos)
                            return false;
                    }
                    else
                    {
                        ++i;
                    }
                }
                if (i >= text.size())
                    return true;
                ++i; // the closing quote
            }
            continue;
        }

        if (i == npos)
            return true; // an unterminated comment, instruction or section
    }

    return true;
}

bool NestingLimit::jsonWithinLimit (std::string_view text) noexcept
{
    text = text.substr (0, text.find ('\0'));
    int depth = 0;

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (c == '"' || c == '\'')
        {
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i; // the escaped character, a quote or backslash among them
            continue;
        }

        if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }

    return true;
}

} // namespace Braidmix
