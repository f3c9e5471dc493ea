#include "ProgressBar.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <iostream>
#include <unistd.h>

#if ! JUCE_WINDOWS
#include <sys/ioctl.h>
#endif

namespace Braidmix::tools
{

namespace
{
    int terminalColumns()
    {
#if ! JUCE_WINDOWS
        winsize size {};
        if (ioctl (STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
            return size.ws_col;
#endif
        return 80;
    }
} // namespace

ProgressBar::ProgressBar (bool enabled) : show (enabled && isatty (STDERR_FILENO)) {}

void ProgressBar::update (double fraction)
{
    const auto percent = juce::jlimit (0, 100, (int) (fraction * 100.0));
    if (! show || percent == lastPercent)
        return;
    lastPercent = percent;

    // "[###   ] 100%" within the terminal's width, which may change while we run; a narrow
    // terminal gets a shorter bar, one too narrow for any bar gets the figure alone.
    const auto columns = terminalColumns();
    const auto barWidth = std::min (40, columns - 8);
    juce::String line;
    if (barWidth >= 4)
    {
        const auto filled = percent * barWidth / 100;
        line << "[" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString (" ", barWidth - filled) << "] ";
    }
    line << percent << "%";
    line = line.substring (0, std::max (1, columns - 1));
    std::cerr << "\r" << line << std::flush;
    shownWidth = std::max (shownWidth, line.length());
}

void ProgressBar::finish()
{
    if (show && lastPercent >= 0)
        std::cerr << "\r" << std::string ((size_t) shownWidth, ' ') << "\r" << std::flush;
}

} // namespace Braidmix::tools
