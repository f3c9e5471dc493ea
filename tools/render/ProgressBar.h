#pragma once

namespace Braidmix::tools
{

/** A render's progress on the standard error, when that is a terminal: "[###   ] 42%", redrawn
    only when the figure changes, and wiped again at the end. */
class ProgressBar
{
public:
    explicit ProgressBar (bool enabled);

    void update (double fraction);
    void finish();

private:
    bool show;
    int lastPercent = -1;
    int shownWidth = 0;
};

} // namespace Braidmix::tools
