#pragma once

// The part of the CLAP 1.x plug-in ABI that Braidmix uses, declared for this project from the
// format's published description: structure layouts, identifier strings, constants. Every function
// pointer uses the C calling convention; strings are UTF-8; all structures are plain C layouts.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define BRAIDMIX_CLAP_EXPORT extern "C" __declspec(dllexport)
#else
#define BRAIDMIX_CLAP_EXPORT extern "C" __attribute__ ((visibility ("default")))
#endif

namespace clap
{

//==============================================================================
// Versions, identifiers, sizes

struct Version
{
    uint32_t major, minor, revision;
};

/** The ABI revision this binding follows; hosts accept any 1.x plug-in. */
inline constexpr Version abiVersion { 1, 1, 10 };

using Id = uint32_t;
inline constexpr Id invalidId = UINT32_MAX;

/** Fixed text fields (names) and path fields (parameter modules) are this long, terminator included. */
inline constexpr size_t nameSize = 256;
inline constexpr size_t pathSize = 1024;

inline constexpr const char* pluginFactoryId = "clap.plugin-factory";

namespace extension
{
    inline constexpr const char* audioPorts = "clap.audio-ports";
    inline constexpr const char* notePorts = "clap.note-ports";
    inline constexpr const char* params = "clap.params";
    inline constexpr const char* state = "clap.state";
    inline constexpr const char* latency = "clap.latency";
    inline constexpr const char* tail = "clap.tail";
    inline constexpr const char* gui = "clap.gui";
    inline constexpr const char* timerSupport = "clap.timer-support";
    inline constexpr const char* posixFdSupport = "clap.posix-fd-support";
    inline constexpr const char* threadCheck = "clap.thread-check";
} // namespace extension

namespace feature
{
    inline constexpr const char* audioEffect = "audio-effect";
    inline constexpr const char* stereo = "stereo";
} // namespace feature

inline constexpr const char* portTypeStereo = "stereo";

//==============================================================================
// Host and plug-in

struct Host
{
    Version clapVersion;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*getExtension) (const Host*, const char* extensionId);
    void (*requestRestart) (const Host*);
    void (*requestProcess) (const Host*);
    void (*requestCallback) (const Host*);
};

struct PluginDescriptor
{
    Version clapVersion;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    const char* const* features; // ends with a null pointer
};

struct Process;

enum ProcessStatus : int32_t
{
    processError = 0,
    processContinue = 1,
    processContinueIfNotQuiet = 2,
    processTail = 3,
    processSleep = 4
};

struct Plugin
{
    const PluginDescriptor* desc;
    void* pluginData;
    bool (*init) (const Plugin*);
    void (*destroy) (const Plugin*);
    bool (*activate) (const Plugin*, double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void (*deactivate) (const Plugin*);
    bool (*startProcessing) (const Plugin*);
    void (*stopProcessing) (const Plugin*);
    void (*reset) (const Plugin*);
    int32_t (*process) (const Plugin*, const Process*);
    const void* (*getExtension) (const Plugin*, const char* id);
    void (*onMainThread) (const Plugin*);
};

struct PluginFactory
{
    uint32_t (*getPluginCount) (const PluginFactory*);
    const PluginDescriptor* (*getPluginDescriptor) (const PluginFactory*, uint32_t index);
    const Plugin* (*createPlugin) (const PluginFactory*, const Host*, const char* pluginId);
};

/** What the exported symbol `clap_entry` holds. */
struct PluginEntry
{
    Version clapVersion;
    bool (*init) (const char* pluginPath);
    void (*deinit)();
    const void* (*getFactory) (const char* factoryId);
};

//==============================================================================
// Events

inline constexpr uint16_t coreEventSpace = 0;

enum EventType : uint16_t
{
    eventNoteOn = 0,
    eventNoteOff = 1,
    eventNoteChoke = 2,
    eventNoteEnd = 3,
    eventNoteExpression = 4,
    eventParamValue = 5,
    eventParamMod = 6,
    eventParamGestureBegin = 7,
    eventParamGestureEnd = 8,
    eventTransport = 9,
    eventMidi = 10,
    eventMidiSysex = 11,
    eventMidi2 = 12
};

enum EventFlags : uint32_t
{
    eventIsLive = 1u << 0,
    eventDontRecord = 1u << 1
};

struct EventHeader
{
    uint32_t size; // of the whole event, header included
    uint32_t time; // sample offset within the block
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};

/** A parameter's new value (plain units); the note fields are -1 for a parameter of the whole plug-in. */
struct EventParamValue
{
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;
};

/** A modulation amount (plain units) added to the parameter's value until the host sends 0. */
struct EventParamMod
{
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double amount;
};

struct EventParamGesture
{
    EventHeader header;
    Id paramId;
};

enum TransportFlags : uint32_t
{
    transportHasTempo = 1u << 0,
    transportHasBeatsTimeline = 1u << 1,
    transportHasSecondsTimeline = 1u << 2,
    transportHasTimeSignature = 1u << 3,
    transportIsPlaying = 1u << 4,
    transportIsRecording = 1u << 5,
    transportIsLoopActive = 1u << 6,
    transportIsWithinPreRoll = 1u << 7
};

/** Beat and second positions are fixed point with 31 fractional bits. */
using BeatTime = int64_t;
using SecTime = int64_t;
inline constexpr double beatTimeFactor = (double) (int64_t { 1 } << 31);
inline constexpr double secTimeFactor = (double) (int64_t { 1 } << 31);

struct EventTransport
{
    EventHeader header;
    uint32_t flags;
    BeatTime songPosBeats;
    SecTime songPosSeconds;
    double tempo; // beats per minute
    double tempoInc; // change of tempo per sample
    BeatTime loopStartBeats;
    BeatTime loopEndBeats;
    SecTime loopStartSeconds;
    SecTime loopEndSeconds;
    BeatTime barStart;
    int32_t barNumber;
    uint16_t timeSigNumerator;
    uint16_t timeSigDenominator;
};

struct EventMidi
{
    EventHeader header;
    uint16_t portIndex;
    uint8_t data[3];
};

struct InputEvents
{
    void* ctx;
    uint32_t (*size) (const InputEvents*);
    const EventHeader* (*get) (const InputEvents*, uint32_t index);
};

struct OutputEvents
{
    void* ctx;
    bool (*tryPush) (const OutputEvents*, const EventHeader*);
};

//==============================================================================
// Processing

struct AudioBuffer
{
    float** data32;
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    uint64_t constantMask;
};

struct Process
{
    int64_t steadyTime; // running sample counter, -1 if the host has none
    uint32_t framesCount;
    const EventTransport* transport; // may be null (free-running host)
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

//==============================================================================
// Extensions: audio and note ports

enum AudioPortFlags : uint32_t
{
    audioPortIsMain = 1u << 0
};

struct AudioPortInfo
{
    Id id;
    char name[nameSize];
    uint32_t flags;
    uint32_t channelCount;
    const char* portType;
    Id inPlacePair;
};

struct PluginAudioPorts
{
    uint32_t (*count) (const Plugin*, bool isInput);
    bool (*get) (const Plugin*, uint32_t index, bool isInput, AudioPortInfo* info);
};

enum NoteDialect : uint32_t
{
    noteDialectClap = 1u << 0,
    noteDialectMidi = 1u << 1,
    noteDialectMidiMpe = 1u << 2,
    noteDialectMidi2 = 1u << 3
};

struct NotePortInfo
{
    Id id;
    uint32_t supportedDialects;
    uint32_t preferredDialect;
    char name[nameSize];
};

struct PluginNotePorts
{
    uint32_t (*count) (const Plugin*, bool isInput);
    bool (*get) (const Plugin*, uint32_t index, bool isInput, NotePortInfo* info);
};

//==============================================================================
// Extension: parameters

enum ParamInfoFlags : uint32_t
{
    paramIsStepped = 1u << 0,
    paramIsPeriodic = 1u << 1,
    paramIsHidden = 1u << 2,
    paramIsReadonly = 1u << 3,
    paramIsBypass = 1u << 4,
    paramIsAutomatable = 1u << 5,
    paramIsAutomatablePerNoteId = 1u << 6,
    paramIsAutomatablePerKey = 1u << 7,
    paramIsAutomatablePerChannel = 1u << 8,
    paramIsAutomatablePerPort = 1u << 9,
    paramIsModulatable = 1u << 10,
    paramIsModulatablePerNoteId = 1u << 11,
    paramIsModulatablePerKey = 1u << 12,
    paramIsModulatablePerChannel = 1u << 13,
    paramIsModulatablePerPort = 1u << 14,
    paramRequiresProcess = 1u << 15
};

struct ParamInfo
{
    Id id;
    uint32_t flags;
    void* cookie;
    char name[nameSize];
    char module[pathSize];
    double minValue;
    double maxValue;
    double defaultValue;
};

struct PluginParams
{
    uint32_t (*count) (const Plugin*);
    bool (*getInfo) (const Plugin*, uint32_t index, ParamInfo* info);
    bool (*getValue) (const Plugin*, Id paramId, double* value);
    bool (*valueToText) (const Plugin*, Id paramId, double value, char* buffer, uint32_t capacity);
    bool (*textToValue) (const Plugin*, Id paramId, const char* text, double* value);
    void (*flush) (const Plugin*, const InputEvents* in, const OutputEvents* out);
};

enum ParamRescanFlags : uint32_t
{
    paramRescanValues = 1u << 0,
    paramRescanText = 1u << 1,
    paramRescanInfo = 1u << 2,
    paramRescanAll = 1u << 3
};

struct HostParams
{
    void (*rescan) (const Host*, uint32_t flags);
    void (*clear) (const Host*, Id paramId, uint32_t flags);
    void (*requestFlush) (const Host*);
};

//==============================================================================
// Extensions: state, latency, tail

struct InputStream
{
    void* ctx;
    int64_t (*read) (const InputStream*, void* buffer, uint64_t size); // bytes read, 0 at the end, -1 on error
};

struct OutputStream
{
    void* ctx;
    int64_t (*write) (const OutputStream*, const void* buffer, uint64_t size); // bytes written, -1 on error
};

struct PluginState
{
    bool (*save) (const Plugin*, const OutputStream*);
    bool (*load) (const Plugin*, const InputStream*);
};

struct HostState
{
    void (*markDirty) (const Host*);
};

struct PluginLatency
{
    uint32_t (*get) (const Plugin*);
};

struct PluginTail
{
    uint32_t (*get) (const Plugin*);
};

struct HostTail
{
    void (*changed) (const Host*); // main thread: the plug-in's tail changed
};

//==============================================================================
// Extensions: editor window and the host's main loop

namespace windowApi
{
    inline constexpr const char* x11 = "x11";
    inline constexpr const char* win32 = "win32";
    inline constexpr const char* cocoa = "cocoa";
    inline constexpr const char* wayland = "wayland";
} // namespace windowApi

struct Window
{
    const char* api;
    union
    {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

struct GuiResizeHints
{
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    uint32_t aspectRatioWidth;
    uint32_t aspectRatioHeight;
};

struct PluginGui
{
    bool (*isApiSupported) (const Plugin*, const char* api, bool isFloating);
    bool (*getPreferredApi) (const Plugin*, const char** api, bool* isFloating);
    bool (*create) (const Plugin*, const char* api, bool isFloating);
    void (*destroy) (const Plugin*);
    bool (*setScale) (const Plugin*, double scale);
    bool (*getSize) (const Plugin*, uint32_t* width, uint32_t* height);
    bool (*canResize) (const Plugin*);
    bool (*getResizeHints) (const Plugin*, GuiResizeHints* hints);
    bool (*adjustSize) (const Plugin*, uint32_t* width, uint32_t* height);
    bool (*setSize) (const Plugin*, uint32_t width, uint32_t height);
    bool (*setParent) (const Plugin*, const Window* window);
    bool (*setTransient) (const Plugin*, const Window* window);
    void (*suggestTitle) (const Plugin*, const char* title);
    bool (*show) (const Plugin*);
    bool (*hide) (const Plugin*);
};

struct HostGui
{
    void (*resizeHintsChanged) (const Host*);
    bool (*requestResize) (const Host*, uint32_t width, uint32_t height);
    bool (*requestShow) (const Host*);
    bool (*requestHide) (const Host*);
    void (*closed) (const Host*, bool wasDestroyed);
};

struct PluginTimerSupport
{
    void (*onTimer) (const Plugin*, Id timerId);
};

struct HostTimerSupport
{
    bool (*registerTimer) (const Host*, uint32_t periodMs, Id* timerId);
    bool (*unregisterTimer) (const Host*, Id timerId);
};

enum PosixFdFlags : uint32_t
{
    posixFdRead = 1u << 0,
    posixFdWrite = 1u << 1,
    posixFdError = 1u << 2
};

struct PluginPosixFdSupport
{
    void (*onFd) (const Plugin*, int fd, uint32_t flags);
};

struct HostPosixFdSupport
{
    bool (*registerFd) (const Host*, int fd, uint32_t flags);
    bool (*modifyFd) (const Host*, int fd, uint32_t flags);
    bool (*unregisterFd) (const Host*, int fd);
};

struct HostThreadCheck
{
    bool (*isMainThread) (const Host*);
    bool (*isAudioThread) (const Host*);
};

//==============================================================================
// The layouts hosts compiled against; a change here breaks every host.
static_assert (sizeof (EventHeader) == 16);
static_assert (offsetof (EventParamValue, value) == 48 && sizeof (EventParamValue) == 56);
static_assert (sizeof (EventMidi) == 24);
static_assert (offsetof (ParamInfo, minValue) == 16 + nameSize + pathSize);
static_assert (offsetof (EventTransport, tempo) == 40);
static_assert (sizeof (EventTransport) == 104);

} // namespace clap

//==============================================================================
// Preset discovery (a factory beside the plug-in factory) and preset loading (a plug-in
// extension), declared under the names the format's published headers give them.

using clap_version_t = clap::Version;
using clap_plugin_t = clap::Plugin;
using clap_host_t = clap::Host;
using clap_timestamp = uint64_t; // seconds since 1970-01-01 UTC; 0 for unknown

inline constexpr clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;

inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
/** The same factory under the identifier of its last draft, which hosts of that time ask for. */
inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";

inline constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
inline constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

enum clap_preset_discovery_location_kind : uint32_t
{
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0, // a file or a folder, by path
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1, // inside the plug-in itself; the location is null
};

enum clap_preset_discovery_flags : uint32_t
{
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1 << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1 << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1 << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1 << 3,
};

typedef struct clap_universal_plugin_id
{
    const char* abi; // "clap"
    const char* id;
} clap_universal_plugin_id_t;

typedef struct clap_preset_discovery_metadata_receiver
{
    void* receiver_data;
    void (*on_error) (const struct clap_preset_discovery_metadata_receiver* receiver, int32_t os_error,
                      const char* error_message);
    bool (*begin_preset) (const struct clap_preset_discovery_metadata_receiver* receiver, const char* name,
                          const char* load_key);
    void (*add_plugin_id) (const struct clap_preset_discovery_metadata_receiver* receiver,
                           const clap_universal_plugin_id_t* plugin_id);
    void (*set_soundpack_id) (const struct clap_preset_discovery_metadata_receiver* receiver, const char* soundpack_id);
    void (*set_flags) (const struct clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);
    void (*add_creator) (const struct clap_preset_discovery_metadata_receiver* receiver, const char* creator);
    void (*set_description) (const struct clap_preset_discovery_metadata_receiver* receiver, const char* description);
    void (*set_timestamps) (const struct clap_preset_discovery_metadata_receiver* receiver,
                            clap_timestamp creation_time, clap_timestamp modification_time);
    void (*add_feature) (const struct clap_preset_discovery_metadata_receiver* receiver, const char* feature);
    void (*add_extra_info) (const struct clap_preset_discovery_metadata_receiver* receiver, const char* key,
                            const char* value);
} clap_preset_discovery_metadata_receiver_t;

typedef struct clap_preset_discovery_filetype
{
    const char* name;
    const char* description; // may be null
    const char* file_extension; // without the dot; "" or null for any file
} clap_preset_discovery_filetype_t;

typedef struct clap_preset_discovery_location
{
    uint32_t flags;
    const char* name;
    uint32_t kind; // clap_preset_discovery_location_kind
    const char* location; // a path for LOCATION_FILE, null for LOCATION_PLUGIN
} clap_preset_discovery_location_t;

typedef struct clap_preset_discovery_soundpack
{
    uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp release_timestamp;
} clap_preset_discovery_soundpack_t;

typedef struct clap_preset_discovery_provider_descriptor
{
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor; // may be null
} clap_preset_discovery_provider_descriptor_t;

typedef struct clap_preset_discovery_provider
{
    const clap_preset_discovery_provider_descriptor_t* desc;
    void* provider_data;
    bool (*init) (const struct clap_preset_discovery_provider* provider);
    void (*destroy) (const struct clap_preset_discovery_provider* provider);
    bool (*get_metadata) (const struct clap_preset_discovery_provider* provider, uint32_t location_kind,
                          const char* location, const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
    const void* (*get_extension) (const struct clap_preset_discovery_provider* provider, const char* extension_id);
} clap_preset_discovery_provider_t;

typedef struct clap_preset_discovery_indexer
{
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool (*declare_filetype) (const struct clap_preset_discovery_indexer* indexer,
                              const clap_preset_discovery_filetype_t* filetype);
    bool (*declare_location) (const struct clap_preset_discovery_indexer* indexer,
                              const clap_preset_discovery_location_t* location);
    bool (*declare_soundpack) (const struct clap_preset_discovery_indexer* indexer,
                               const clap_preset_discovery_soundpack_t* soundpack);
    const void* (*get_extension) (const struct clap_preset_discovery_indexer* indexer, const char* extension_id);
} clap_preset_discovery_indexer_t;

typedef struct clap_preset_discovery_factory
{
    uint32_t (*count) (const struct clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor) (
        const struct clap_preset_discovery_factory* factory, uint32_t index);
    const clap_preset_discovery_provider_t* (*create) (const struct clap_preset_discovery_factory* factory,
                                                       const clap_preset_discovery_indexer_t* indexer,
                                                       const char* provider_id);
} clap_preset_discovery_factory_t;

typedef struct clap_plugin_preset_load
{
    /** Main thread. For LOCATION_FILE, location is the file's path; for LOCATION_PLUGIN, null. */
    bool (*from_location) (const clap_plugin_t* plugin, uint32_t location_kind, const char* location,
                           const char* load_key);
} clap_plugin_preset_load_t;

typedef struct clap_host_preset_load
{
    void (*on_error) (const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key,
                      int32_t os_error, const char* msg);
    void (*loaded) (const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key);
} clap_host_preset_load_t;

static_assert (sizeof (clap_preset_discovery_location_t) == 32);
static_assert (sizeof (clap_preset_discovery_metadata_receiver_t) == 11 * sizeof (void*));
