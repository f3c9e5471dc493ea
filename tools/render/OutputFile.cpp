/*
 * Writes a render's bytes to a target without leaving a half-written file in its place. On POSIX,
 * the constructor resolves and checks the path: the standard output, pipes and character devices
 * are written directly, and other files get a hidden temporary made with mkstemp beside the
 * target. write gathers bytes in memory and flushes them in large chunks. commit flushes the rest,
 * sets permissions, closes the file and renames the temporary over the target. A fixed buffer
 * holds the temporary's path for the signal handler to remove, and signals are blocked while the
 * file and that record change. On Windows the same checks go through JUCE's TemporaryFile and
 * FileOutputStream. commit comes after the last write, and the destructor discards anything not
 * committed.
 */
#include "OutputFile.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#if ! JUCE_WINDOWS
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Braidmix::tools
{

namespace
{
    // 1 << 18 is 262144 bytes, or 256 KiB.
    constexpr size_t flushThreshold = 1 << 18; // bytes gathered before one write to the system

    /** The temporary file a signal handler must remove: a fixed buffer, since a handler may
        neither allocate nor lock. */
    char pendingTemporary[4096];
    // A volatile sig_atomic_t, so the handler reads a whole value even if it interrupts a change
    // to it.
    volatile std::sig_atomic_t hasPendingTemporary = 0;

    // After removing the file, the handler restores the default action and raises the signal
    // again, so the program still ends as that signal would end it.
    extern "C" void removeTemporaryAndStop (int signalNumber)
    {
        if (hasPendingTemporary != 0)
            std::remove (pendingTemporary); // unlink() on POSIX, which is safe in a handler
        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }

    void installSignalHandlers()
    {
        // A function-local static runs its initialiser once, so repeated OutputFile objects
        // install the handlers once.
        static const bool installed = [] {
            std::signal (SIGINT, removeTemporaryAndStop);
            std::signal (SIGTERM, removeTemporaryAndStop);
#if ! JUCE_WINDOWS
            std::signal (SIGHUP, removeTemporaryAndStop);
#endif
            return true;
        }();
        juce::ignoreUnused (installed);
    }

    void setPendingTemporary (const juce::String& path)
    {
        // The flag is cleared before the buffer is rewritten, so a handler never removes a
        // half-copied path.
        hasPendingTemporary = 0;
        if (path.isEmpty())
            return;
        const auto* text = path.toRawUTF8();
        // A path too long for the buffer is not recorded, and a signal then leaves that temporary
        // in place.
        if (std::strlen (text) < sizeof (pendingTemporary))
        {
            std::strcpy (pendingTemporary, text);
            hasPendingTemporary = 1;
        }
    }

    juce::String cannotWrite (const juce::String& path, const juce::String& reason)
    {
        return "cannot write " + path + ": " + reason;
    }

    juce::String systemReason() { return juce::String::fromUTF8 (std::strerror (errno)); }
} // namespace

#if ! JUCE_WINDOWS

struct OutputFile::Impl
{
    int fd = -1;
    bool direct = false; // a pipe, a device or the standard output: no temporary file
    bool standardOutput = false;
    // When set, commit copies the mode, and under root the owner, saved in existing onto the new
    // file.
    bool keepMode = false; // an existing file's permissions and owner carry over
    struct stat existing
    {};
    juce::String target, temporary;
    juce::MemoryBlock pending;

    /** Blocks the signals that remove the temporary file while it is being created or renamed. */
    struct SignalsHeld
    {
        // Held around mkstemp, the final close and rename, and the unlink in the destructor, so a
        // handler never runs while a temporary exists without being recorded.
        SignalsHeld()
        {
            sigset_t set;
            sigemptyset (&set);
            for (auto s : { SIGINT, SIGTERM, SIGHUP })
                sigaddset (&set, s);
            sigprocmask (SIG_BLOCK, &set, &previous);
        }
        ~SignalsHeld() { sigprocmask (SIG_SETMASK, &previous, nullptr); }
        sigset_t previous;
    };

    // ::write may write only part of the data, so the loop carries on from where it stopped. EINTR
    // retries, and a result of 0 counts as a failure.
    void flush()
    {
        auto* data = static_cast<const char*> (pending.getData());
        auto left = pending.getSize();
        while (left > 0)
        {
            const auto n = ::write (fd, data, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw ToolError ("writing " + describe() + " failed: " + systemReason());
            data += n;
            left -= (size_t) n;
        }
        pending.reset();
    }

    juce::String describe() const { return standardOutput ? juce::String ("the standard output") : target; }
};

namespace
{
    /** The path a chain of symbolic links ends at; the end need not exist. */
    juce::String followLinks (juce::String path)
    {
        // At most 40 links are followed. A relative link such as ../b.wav is taken against the
        // folder that holds the link.
        for (int hops = 0; hops < 40; ++hops)
        {
            struct stat st;
            if (::lstat (path.toRawUTF8(), &st) != 0 || ! S_ISLNK (st.st_mode))
                return path;
            // readlink does not add a terminating zero, so only the n bytes it returns are used.
            char buffer[PATH_MAX];
            const auto n = ::readlink (path.toRawUTF8(), buffer, sizeof (buffer) - 1);
            if (n < 0)
                throw ToolError (cannotWrite (path, systemReason()));
            const auto link = juce::String::fromUTF8 (buffer, (int) n);
            path = link.startsWithChar ('/') ? link : juce::File (path).getParentDirectory().getChildFile (link).getFullPathName();
        }
        throw ToolError (cannotWrite (path, "too many levels of symbolic links"));
    }

    const char* kindOf (mode_t mode)
    {
        if (S_ISDIR (mode))
            return "is a directory";
        if (S_ISBLK (mode))
            return "is a block device";
        if (S_ISSOCK (mode))
            return "is a socket";
        return "is not a file, a pipe or a device such as /dev/null";
    }

    // Comparing device and inode catches the same file reached through a hard link or a different
    // spelling of its path.
    bool sameFile (const juce::File& a, const struct stat& b)
    {
        struct stat sa;
        return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && sa.st_dev == b.st_dev && sa.st_ino == b.st_ino;
    }
} // namespace

OutputFile::OutputFile (const juce::String& requested, const juce::File& input, bool force) : impl (std::make_unique<Impl>())
{
    auto& d = *impl;
    installSignalHandlers();

    // Binary audio on a terminal is refused.
    if (requested == "-" || requested == "/dev/stdout")
    {
        d.standardOutput = d.direct = true;
        if (::isatty (STDOUT_FILENO))
            throw ToolError ("the standard output is a terminal: redirect it to a file or a program, or give -o FILE");
        d.fd = STDOUT_FILENO;
        return;
    }

    // A relative path is taken against the working directory. Links are followed first, so the
    // temporary and the rename land beside the real file and the link itself stays as it is.
    d.target = followLinks (juce::File::getCurrentWorkingDirectory().getChildFile (requested).getFullPathName());

    struct stat st;
    if (::stat (d.target.toRawUTF8(), &st) == 0)
    {
        if (sameFile (input, st))
            throw ToolError ("the output would overwrite the input file: " + input.getFullPathName());

        // Pipes and character devices are opened and written in place, because a rename cannot
        // replace them. O_NOCTTY keeps a terminal from becoming the controlling one.
        if (S_ISFIFO (st.st_mode) || (S_ISCHR (st.st_mode)))
        {
            d.fd = ::open (d.target.toRawUTF8(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (d.fd < 0)
                throw ToolError (cannotWrite (d.target, systemReason()));
            if (::isatty (d.fd))
                throw ToolError (cannotWrite (d.target, "is a terminal"));
            d.direct = true;
            return;
        }
        if (! S_ISREG (st.st_mode))
            throw ToolError (cannotWrite (d.target, kindOf (st.st_mode)));
        // Root may write anything, so the permission bits decide what read-only means.
        if (! force && ((st.st_mode & 0222) == 0 || ::access (d.target.toRawUTF8(), W_OK) != 0))
            throw ToolError (cannotWrite (d.target, "the file is read-only (--force replaces it)"));
        // The target's stat is kept so commit can give the new file the same mode and owner.
        d.existing = st;
        d.keepMode = true;
    }
    else if (errno != ENOENT)
    {
        // Only a missing file is a new target. Any other failure, such as a folder without search
        // permission, is reported.
        throw ToolError (cannotWrite (d.target, systemReason()));
    }

    // The folder is not created: it must already exist as a folder.
    const auto folder = juce::File (d.target).getParentDirectory();
    struct stat folderStat;
    if (::stat (folder.getFullPathName().toRawUTF8(), &folderStat) != 0)
        throw ToolError (cannotWrite (d.target, "the folder " + folder.getFullPathName() + " does not exist"));
    if (! S_ISDIR (folderStat.st_mode))
        throw ToolError (cannotWrite (d.target, folder.getFullPathName() + " is not a folder"));

    // Hidden, beside the target: the rename stays within one file system.
    auto pattern = folder.getChildFile ("." + juce::File (d.target).getFileName() + ".XXXXXX").getFullPathName();
    // mkstemp replaces the XXXXXX in the buffer it is given, so a writable copy is needed. out.wav
    // becomes something like .out.wav.k3Zq9a.
    juce::HeapBlock<char> name (pattern.getNumBytesAsUTF8() + 1);
    std::strcpy (name, pattern.toRawUTF8());
    {
        Impl::SignalsHeld held;
        d.fd = ::mkstemp (name);
        if (d.fd < 0)
            throw ToolError (cannotWrite (d.target, systemReason()));
        d.temporary = juce::String::fromUTF8 (name);
        setPendingTemporary (d.temporary);
    }
}

OutputFile::~OutputFile()
{
    auto& d = *impl;
    // The temporary is still set only when commit has not renamed it into place, and its file is
    // then removed.
    if (d.temporary.isNotEmpty())
    {
        Impl::SignalsHeld held;
        ::close (d.fd);
        ::unlink (d.temporary.toRawUTF8());
        setPendingTemporary ({});
    }
    else if (d.fd >= 0 && d.fd != STDOUT_FILENO)
    {
        ::close (d.fd);
    }
}

void OutputFile::write (const void* data, size_t size)
{
    // Failures of buffered bytes surface at a later write or at commit.
    impl->pending.append (data, size);
    if (impl->pending.getSize() >= flushThreshold)
        impl->flush();
}

void OutputFile::commit()
{
    auto& d = *impl;
    // Flushes even for a direct target, where nothing else remains to do.
    d.flush();
    if (d.direct)
        return;

    // An existing file gets back its mode bits, including set-id and sticky (07777), and under
    // root its owner and group. A new file gets 0666 less the umask, which is read by setting it
    // to 0 and back: a umask of 022 gives 0644.
    if (d.keepMode)
    {
        if (::geteuid() == 0)
            juce::ignoreUnused (::fchown (d.fd, d.existing.st_uid, d.existing.st_gid));
        ::fchmod (d.fd, d.existing.st_mode & 07777);
    }
    else
    {
        // mkstemp makes a private file; a new output gets the permissions of any new file.
        const auto mask = ::umask (0);
        ::umask (mask);
        ::fchmod (d.fd, 0666 & ~mask);
    }

    Impl::SignalsHeld held;
    const auto closed = ::close (d.fd);
    // fd is set to -1 before any throw, so the destructor, which still removes the temporary, does
    // not close it again.
    d.fd = -1;
    if (closed != 0)
        throw ToolError ("writing " + d.target + " failed: " + systemReason());
    // Renaming within one file system replaces the target in a single step, so readers see the old
    // file or the new one.
    if (::rename (d.temporary.toRawUTF8(), d.target.toRawUTF8()) != 0)
        throw ToolError (cannotWrite (d.target, systemReason()));
    // Clearing the path keeps the destructor from unlinking it, though the name now belongs to the
    // target.
    d.temporary.clear();
    setPendingTemporary ({});
}

juce::String OutputFile::describe() const { return impl->describe(); }
bool OutputFile::isStandardOutput() const noexcept { return impl->standardOutput; }

#else // Windows: the same rules, through JUCE's file classes

struct OutputFile::Impl
{
    juce::File target;
    bool force = false;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
};

OutputFile::OutputFile (const juce::String& requested, const juce::File& input, bool force) : impl (std::make_unique<Impl>())
{
    auto& d = *impl;
    installSignalHandlers();
    // On this branch, links are not followed, and the input is compared by path.
    d.target = juce::File::getCurrentWorkingDirectory().getChildFile (requested);
    d.force = force;
    const auto path = d.target.getFullPathName();

    if (d.target == input)
        throw ToolError ("the output would overwrite the input file: " + input.getFullPathName());
    if (d.target.isDirectory())
        throw ToolError (cannotWrite (path, "is a directory"));
    if (d.target.existsAsFile() && ! d.target.hasWriteAccess() && ! force)
        throw ToolError (cannotWrite (path, "the file is read-only (--force replaces it)"));
    if (! d.target.getParentDirectory().isDirectory())
        throw ToolError (cannotWrite (path, "the folder " + d.target.getParentDirectory().getFullPathName() + " does not exist"));

    // The TemporaryFile is created beside the target and records the target, so it can later be
    // moved over it.
    d.temporary = std::make_unique<juce::TemporaryFile> (d.target);
    // Recorded before the stream creates the file, so a signal from here on removes it.
    setPendingTemporary (d.temporary->getFile().getFullPathName());
    d.stream = std::make_unique<juce::FileOutputStream> (d.temporary->getFile());
    if (! d.stream->openedOk())
        throw ToolError (cannotWrite (path, d.stream->getStatus().getErrorMessage()));
}

OutputFile::~OutputFile()
{
    // The stream is closed before the temporary goes, so its file can be deleted.
    impl->stream.reset();
    impl->temporary.reset(); // removes the file unless it was moved into place
    setPendingTemporary ({});
}

void OutputFile::write (const void* data, size_t size)
{
    // Each write goes straight to the stream, which reports failure through its status.
    if (! impl->stream->write (data, size))
        throw ToolError ("writing " + describe() + " failed: " + impl->stream->getStatus().getErrorMessage());
}

void OutputFile::commit()
{
    auto& d = *impl;
    d.stream->flush();
    // The status is read after the flush and before the stream is closed, so a failed final write
    // is still caught.
    const auto status = d.stream->getStatus();
    d.stream.reset();
    if (status.failed())
        throw ToolError ("writing " + describe() + " failed: " + status.getErrorMessage());
    // With force, a read-only target is made writable so the temporary can replace it.
    if (d.force && d.target.existsAsFile())
        d.target.setReadOnly (false);
    if (! d.temporary->overwriteTargetFileWithTemporary())
        throw ToolError (cannotWrite (describe(), "the file could not be replaced"));
    setPendingTemporary ({});
}

juce::String OutputFile::describe() const { return impl->target.getFullPathName(); }
// This branch never writes to the standard output: "-" is taken as a file name.
bool OutputFile::isStandardOutput() const noexcept { return false; }

#endif

} // namespace Braidmix::tools
