/*
 * Builds WAV, RF64 and AIFF headers from a frame count known in advance, converts float buffers
 * into the file's sample bytes, and walks an existing file's chunk headers to find where its
 * samples start. header and needsRf64 both size the file through wavChunkBytes, so the RF64
 * decision rests on the same number the RIFF size field or the ds64 chunk then carries.
 * HeaderBytes writes every field in the container's byte order, except the 64-bit ds64 fields,
 * which are little-endian. encode must get the same Output as header, since both derive the frame
 * size from it.
 */
#include "AudioFileLayout.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Braidmix::tools
{

namespace
{
    // The largest value a 32-bit size field holds; RF64 also writes it as the placeholder in the
    // 32-bit fields whose real value lives in ds64.
    constexpr juce::uint64 max32 = 0xffffffffu;

    /** Chunk sizes of the WAV header, in bytes, without their 8-byte chunk headers. */
    constexpr juce::uint32 ds64Size = 28; // RIFF size, data size, sample count, empty table
    constexpr juce::uint32 pcmFmtSize = 16;
    constexpr juce::uint32 floatFmtSize = 18; // with its (empty) size extension, as non-PCM formats need
    constexpr juce::uint32 factSize = 4;
    // Channels (2) + frame count (4) + bits per sample (2) + the 10-byte extended sample rate.
    constexpr juce::uint32 commSize = 18;
    constexpr juce::uint32 ssndPrefixSize = 8; // offset and block size before the samples

    constexpr juce::uint16 wavePcm = 1, waveFloat = 3;

    // u16 and u32 keep only the low 16 or 32 bits of their argument; the byte order is fixed when
    // the object is made, big-endian for AIFF and little-endian for WAV.
    class HeaderBytes
    {
    public:
        explicit HeaderBytes (bool bigEndianToUse) : bigEndian (bigEndianToUse) {}

        void tag (const char* fourCharacters) { stream.write (fourCharacters, 4); }
        void u16 (juce::uint32 v) { bigEndian ? stream.writeShortBigEndian ((short) v) : stream.writeShort ((short) v); }
        void u32 (juce::uint64 v) { bigEndian ? stream.writeIntBigEndian ((int) (juce::uint32) v) : stream.writeInt ((int) (juce::uint32) v); }
        void u64 (juce::uint64 v) { stream.writeInt64 ((juce::int64) v); } // RF64 only: little-endian
        void raw (const void* data, size_t n) { stream.write (data, n); }

        juce::MemoryBlock take() { return stream.getMemoryBlock(); }

    private:
        juce::MemoryOutputStream stream;
        bool bigEndian;
    };

    /** The sample rate as AIFF stores it: an 80-bit IEEE extended number, big-endian. */
    void writeExtended (HeaderBytes& out, double value)
    {
        // A rate that is zero, negative, infinite or NaN leaves all ten bytes at zero.
        juce::uint8 bytes[10] = {};
        if (value > 0.0 && std::isfinite (value))
        {
            int exponent = 0;
            const auto fraction = std::frexp (value, &exponent); // value = fraction * 2^exponent, fraction in [0.5, 1)
            // The extended format's bias is 16383 with the mantissa's top bit worth 2^0, while
            // frexp's fraction is below 1, hence 16383 + exponent - 1. For 44100 = 0.6729 * 2^16
            // this gives 16398, bytes 40 0E.
            const auto biased = (juce::uint32) (16382 + exponent);
            // The fraction is at least 0.5, so its top bit lands in bit 63, the format's explicit
            // integer bit; 44100 yields the mantissa bytes AC 44 followed by six zeros.
            const auto mantissa = (juce::uint64) std::ldexp (fraction, 64);
            bytes[0] = (juce::uint8) (biased >> 8);
            bytes[1] = (juce::uint8) biased;
            for (int i = 0; i < 8; ++i)
                bytes[2 + i] = (juce::uint8) (mantissa >> (56 - 8 * i));
        }
        out.raw (bytes, sizeof (bytes));
    }

    juce::uint64 wavChunkBytes (const AudioFileLayout::Output& o, bool rf64)
    {
        // "WAVE", [ds64], fmt, [fact], data: what the RIFF size counts.
        const auto fmtBytes = 8 + (juce::uint64) (o.floatSamples ? floatFmtSize : pcmFmtSize);
        const auto factBytes = o.floatSamples ? 8 + (juce::uint64) factSize : 0;
        // A pad byte is counted when the data is odd-sized. Stereo 24-bit PCM with 1000 frames: 4
        // + 24 (fmt) + 8 + 6000 = 6036; mono 24-bit with one frame holds 3 data bytes and counts 1
        // pad byte.
        return 4 + (rf64 ? 8 + (juce::uint64) ds64Size : 0) + fmtBytes + factBytes + 8 + o.dataBytes() + (o.dataBytes() & 1);
    }

    /** JUCE's own conversion (AudioFormatWriter), so that 24-bit output is what it always was:
        full scale is the largest 32-bit integer, of which the top 24 bits are kept. */
    inline juce::int32 toInt24 (float sample, juce::int64& clipped) noexcept
    {
        const double s = sample;
        juce::int32 full;
        if (s <= -1.0)
            full = std::numeric_limits<juce::int32>::min();
        else if (s >= 1.0)
            full = std::numeric_limits<juce::int32>::max();
        else
            full = juce::roundToInt (std::numeric_limits<juce::int32>::max() * s);
        // Exactly -1.0 and +1.0 are reached without counting as clipped; only values beyond them
        // count.
        if (s > 1.0 || s < -1.0)
            ++clipped;
        // Shifting right by 8 keeps the top 24 bits: +1.0 gives 8388607 and -1.0 gives -8388608.
        return full >> 8;
    }
} // namespace

bool AudioFileLayout::needsRf64 (const Output& o) noexcept
{
    // An AIFF never counts as needing RF64; its size limit makes header return an empty block
    // instead.
    return o.container == Container::wav && wavChunkBytes (o, false) > max32;
}

juce::MemoryBlock AudioFileLayout::header (const Output& o)
{
    const auto bytesPerFrame = (juce::uint32) o.bytesPerFrame();
    const auto bits = o.floatSamples ? 32u : 24u;
    const auto data = o.dataBytes();

    if (o.container == Container::aiff)
    {
        // "AIFF" tag, the COMM chunk with its 8-byte header, then the SSND chunk with its header,
        // offset/block-size prefix and the samples; 1000 stereo 24-bit frames give 4 + 26 + 16 +
        // 6000 = 6046.
        const auto formBytes = 4 + (8 + (juce::uint64) commSize) + (8 + (juce::uint64) ssndPrefixSize + data);
        // Float AIFF, a FORM size past 32 bits and a frame count past 32 bits all give an empty
        // block, which the caller must check.
        if (o.floatSamples || formBytes > max32 || o.numFrames > max32)
            return {};
        HeaderBytes h (true);
        h.tag ("FORM");
        h.u32 (formBytes);
        h.tag ("AIFF");
        h.tag ("COMM");
        h.u32 (commSize);
        h.u16 ((juce::uint32) o.numChannels);
        h.u32 (o.numFrames);
        h.u16 (bits);
        writeExtended (h, o.sampleRate);
        h.tag ("SSND");
        h.u32 (ssndPrefixSize + data);
        h.u32 (0); // offset
        h.u32 (0); // block size
        return h.take();
    }

    const auto rf64 = needsRf64 (o);
    const auto riffBytes = wavChunkBytes (o, rf64);
    // WAV stores the rate as an integer, so 44100.4 is written as 44100.
    const auto rate = (juce::uint32) juce::roundToInt (o.sampleRate);
    HeaderBytes h (false);
    h.tag (rf64 ? "RF64" : "RIFF");
    // With RF64 the 32-bit sizes read max32 and the real ones sit in ds64 below.
    h.u32 (rf64 ? max32 : riffBytes);
    h.tag ("WAVE");
    if (rf64)
    {
        h.tag ("ds64");
        h.u32 (ds64Size);
        h.u64 (riffBytes);
        h.u64 (data);
        h.u64 (o.numFrames);
        h.u32 (0); // no table of other chunks' sizes
    }
    h.tag ("fmt ");
    h.u32 (o.floatSamples ? floatFmtSize : pcmFmtSize);
    h.u16 (o.floatSamples ? waveFloat : wavePcm);
    h.u16 ((juce::uint32) o.numChannels);
    h.u32 (rate);
    // The byte rate: 44100 Hz stereo 24-bit gives 44100 * 6 = 264600.
    h.u32 ((juce::uint64) rate * bytesPerFrame);
    h.u16 (bytesPerFrame);
    h.u16 (bits);
    if (o.floatSamples)
    {
        h.u16 (0); // size of the extension: none
        h.tag ("fact");
        h.u32 (factSize);
        // The fact chunk holds the frame count per channel, with the same max32 placeholder under
        // RF64.
        h.u32 (rf64 ? max32 : o.numFrames);
    }
    h.tag ("data");
    h.u32 (rf64 ? max32 : data);
    return h.take();
}

juce::int64 AudioFileLayout::encode (const juce::AudioBuffer<float>& audio, int numFrames, const Output& o,
                                     juce::MemoryBlock& destination)
{
    const auto start = destination.getSize();
    // Appends after whatever the block already holds, so the header and successive encode calls
    // can fill one block; the write pointer is taken after setSize because resizing may move the
    // memory.
    destination.setSize (start + (size_t) numFrames * (size_t) o.bytesPerFrame());
    auto* out = static_cast<juce::uint8*> (destination.getData()) + start;
    juce::int64 clipped = 0;

    // Frames are interleaved channel by channel; audio must hold at least numChannels channels and
    // numFrames samples.
    for (int i = 0; i < numFrames; ++i)
        for (int c = 0; c < o.numChannels; ++c)
        {
            const auto sample = audio.getSample (c, i);
            if (o.floatSamples)
            {
                juce::uint32 bitsOfSample;
                std::memcpy (&bitsOfSample, &sample, 4);
                bitsOfSample = juce::ByteOrder::swapIfBigEndian (bitsOfSample); // WAV is little-endian
                std::memcpy (out, &bitsOfSample, 4);
                out += 4;
            }
            else
            {
                const auto v = toInt24 (sample, clipped);
                // The same 24-bit value is stored big-endian in AIFF and little-endian in WAV.
                if (o.container == Container::aiff)
                    juce::ByteOrder::bigEndian24BitToChars (v, out);
                else
                    juce::ByteOrder::littleEndian24BitToChars (v, out);
                out += 3;
            }
        }
    return clipped;
}

std::optional<AudioFileLayout::DataChunk> AudioFileLayout::findAudioData (juce::InputStream& in)
{
    char id[4];
    auto readTag = [&] { return in.read (id, 4) == 4; };
    auto is = [&] (const char* tag) { return std::memcmp (id, tag, 4) == 0; };

    // Reading starts from position 0 wherever the stream was left.
    if (! in.setPosition (0) || ! readTag())
        return {};
    const bool riff = is ("RIFF"), rf64 = is ("RF64") || is ("BW64"), form = is ("FORM");
    if (! riff && ! rf64 && ! form)
        return {};
    in.readInt(); // the file's size: as much a claim as any other
    if (! readTag() || ! (form ? (is ("AIFF") || is ("AIFC")) : is ("WAVE")))
        return {};

    const auto total = in.getTotalLength();
    // Chunk sizes are unsigned 32-bit values, big-endian in FORM files and little-endian in RIFF
    // ones.
    auto read32 = [&] { return (juce::uint64) (juce::uint32) (form ? in.readIntBigEndian() : in.readInt()); };
    std::optional<juce::uint64> ds64DataBytes;

    // A chunk is read only while a full 8-byte header fits before the stream's end.
    for (auto position = in.getPosition(); position + 8 <= total;)
    {
        if (! in.setPosition (position) || ! readTag())
            return {};
        const auto size = read32();
        const auto body = position + 8;

        // The ds64 chunk needs at least its RIFF size and data size, 16 bytes; its data size is
        // kept until the data chunk is reached.
        if (rf64 && is ("ds64") && size >= 16)
        {
            in.readInt64(); // RIFF size
            ds64DataBytes = (juce::uint64) in.readInt64();
        }
        else if (! form && is ("data"))
        {
            // A 32-bit size of max32 after a ds64 chunk means "see ds64"; without one the 32-bit
            // value stands as the claim.
            return DataChunk { body, size == max32 && ds64DataBytes ? *ds64DataBytes : size };
        }
        else if (form && is ("SSND"))
        {
            const auto offset = read32();
            read32(); // block size
            // SSND samples start after the 8-byte offset/block-size prefix plus the stated offset:
            // with offset 0 they begin 8 bytes into the chunk body.
            const auto prefix = ssndPrefixSize + offset;
            // The claim is the chunk size less that prefix, or 0 when the chunk is no larger than
            // the prefix.
            return DataChunk { body + (juce::int64) prefix, size > prefix ? size - prefix : 0 };
        }
        // Odd-sized chunks are followed by a pad byte: a 3-byte chunk at position 12 puts the next
        // chunk at 12 + 8 + 4 = 24.
        position = body + (juce::int64) (size + (size & 1));
    }
    // Reached when the chunks run out before any data or SSND chunk.
    return {};
}

} // namespace Braidmix::tools
