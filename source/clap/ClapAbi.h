/*
 * Declares the C structures and constants through which a host and this plug-in call each other.
 * The host finds the exported entry, asks it for a factory by identifier string, and the factory
 * builds a clap_plugin whose function pointers the host then calls. Optional features travel the
 * same way: each is looked up by one of the CLAP_EXT_ strings through get_extension on the plug-in
 * or on the host, and the returned pointer is read as the matching struct below. Audio and events
 * reach the plug-in together in one clap_process per block. The static assertions at the end pin
 * the byte offsets this exchange depends on.
 */
#pragma once

// The part of the CLAP 1.x plug-in ABI that Braidmix uses, declared for this project under the
// identifiers of the format's published C headers, so each declaration can be read side by side
// with them. Structure layouts, field order, identifier strings and constant values are the
// interface: hosts compiled against the published headers read these bytes. Every function
// pointer uses the C calling convention; strings are UTF-8.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// extern "C" keeps the symbol's name unmangled, so the host can find clap_entry by its plain name;
// dllexport puts it in the DLL's export table.
#define BRAIDMIX_CLAP_EXPORT extern "C" __declspec(dllexport)
#else
// Default visibility keeps the symbol exported even when the build hides symbols by default.
#define BRAIDMIX_CLAP_EXPORT extern "C" __attribute__ ((visibility ("default")))
#endif

//==============================================================================
// Versions, identifiers, sizes

typedef struct clap_version
{
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
} clap_version_t;

// The ABI revision this plug-in follows; hosts accept any 1.x plug-in.
inline constexpr uint32_t CLAP_VERSION_MAJOR = 1;
inline constexpr uint32_t CLAP_VERSION_MINOR = 1;
inline constexpr uint32_t CLAP_VERSION_REVISION = 10;
// The braces follow the field order major, minor, revision, giving 1.1.10; this is the value that
// goes into the clap_version fields of the descriptor and the entry.
inline constexpr clap_version_t CLAP_VERSION { CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION };

// Parameter, port, timer and remote control page identifiers all share this 32-bit type.
typedef uint32_t clap_id;
// UINT32_MAX (4294967295) marks the absence of an identifier, so a real id can never take this
// value.
inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

// Fixed text fields (names) and path fields (parameter modules), terminator included.
enum
{
    // A name buffer holds at most 255 characters plus the terminating zero, so longer text must be
    // cut before it is copied in.
    CLAP_NAME_SIZE = 256,
    // A module path holds at most 1023 characters plus the terminator.
    CLAP_PATH_SIZE = 1024,
};

// The host passes this string to the entry's get_factory. The comparison is by content, so the
// exact spelling matters.
inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

// Each CLAP_EXT_ string is compared with the id passed to get_extension. An unknown id gets a null
// answer, and the caller treats the feature as absent.
inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
inline constexpr char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";
inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";
inline constexpr char CLAP_EXT_STATE[] = "clap.state";
inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";
inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";
inline constexpr char CLAP_EXT_GUI[] = "clap.gui";
inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";
inline constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";
// This is a host-side extension: the plug-in asks the host for it, not the other way round.
inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";
// The remote control pages; hosts of the draft ask for the same layout under its draft id.
inline constexpr char CLAP_EXT_REMOTE_CONTROLS[] = "clap.remote-controls/2";
// Both identifiers must lead to the same clap_plugin_remote_controls_t, since the layout is
// identical under either.
inline constexpr char CLAP_EXT_REMOTE_CONTROLS_COMPAT[] = "clap.remote-controls.draft/2";

// Feature strings go into the descriptor's features list.
inline constexpr char CLAP_PLUGIN_FEATURE_AUDIO_EFFECT[] = "audio-effect";
inline constexpr char CLAP_PLUGIN_FEATURE_STEREO[] = "stereo";

// This is the port type placed in clap_audio_port_info's port_type for a two-channel port.
inline constexpr char CLAP_PORT_STEREO[] = "stereo";

//==============================================================================
// Events

inline constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

// Beat and second positions are fixed point with 31 fractional bits.
typedef int64_t clap_beattime;
typedef int64_t clap_sectime;
// There are 2^31 = 2147483648 units per beat, so 2.5 beats is stored as 5368709120, and dividing
// by the factor gives back 2.5.
inline constexpr int64_t CLAP_BEATTIME_FACTOR = int64_t { 1 } << 31;
// Seconds use the same scale, so 0.5 s is stored as 1073741824.
inline constexpr int64_t CLAP_SECTIME_FACTOR = int64_t { 1 } << 31;

// Every event begins with this header. A reader checks space_id, then type, and only then casts
// the pointer to the struct that the type names.
typedef struct clap_event_header
{
    uint32_t size; // of the whole event, header included
    uint32_t time; // sample offset within the block
    // The type numbers below have their meaning only in space 0 (CLAP_CORE_EVENT_SPACE_ID).
    uint16_t space_id;
    uint16_t type;
    // Holds bits of clap_event_flags.
    uint32_t flags;
} clap_event_header_t;

enum clap_event_flags
{
    // Set when the event comes from a live user action rather than from playback.
    CLAP_EVENT_IS_LIVE = 1 << 0,
    // Asks the host not to record this event.
    CLAP_EVENT_DONT_RECORD = 1 << 1,
};

// The format fixes these numbers, and hosts send them as raw integers, so the values must not
// shift.
enum
{
    // The four note types are all read as clap_event_note_t.
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    // Value and modulation events are read as clap_event_param_value_t and clap_event_param_mod_t;
    // the two gesture types share clap_event_param_gesture_t.
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    // Read as clap_event_transport_t.
    CLAP_EVENT_TRANSPORT = 9,
    // Read as clap_event_midi_t.
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

// A parameter's new value (plain units); the note fields are -1 for a parameter of the whole plug-in.
typedef struct clap_event_param_value
{
    clap_event_header_t header;
    // Matches the clap_id of a parameter as reported through get_info.
    clap_id param_id;
    // Carries the cookie from the parameter's clap_param_info, passed back so the receiver can
    // skip looking up the id; it may be null.
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    // Lies between the min_value and max_value declared for this parameter in clap_param_info_t.
    double value;
} clap_event_param_value_t;

// A modulation amount (plain units) added to the parameter's value until the host sends 0.
typedef struct clap_event_param_mod
{
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    // Kept apart from the base value: a later param_value event changes the base but leaves this
    // offset in place.
    double amount;
} clap_event_param_mod_t;

// Marks the start or end of a user's adjustment of one parameter; only the header's type tells
// begin from end.
typedef struct clap_event_param_gesture
{
    clap_event_header_t header;
    clap_id param_id;
} clap_event_param_gesture_t;

enum clap_transport_flags
{
    // Each HAS_ bit says whether the matching fields of clap_event_transport_t hold data. Fields
    // whose bit is clear are to be ignored.
    CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
    // The IS_ bits report the state of the transport rather than which fields are filled.
    CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1 << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7,
};

typedef struct clap_event_transport
{
    clap_event_header_t header;
    uint32_t flags; // clap_transport_flags
    // Uses the CLAP_BEATTIME_FACTOR fixed point and is meaningful only with
    // CLAP_TRANSPORT_HAS_BEATS_TIMELINE set.
    clap_beattime song_pos_beats;
    // Uses the CLAP_SECTIME_FACTOR fixed point and is meaningful only with
    // CLAP_TRANSPORT_HAS_SECONDS_TIMELINE set.
    clap_sectime song_pos_seconds;
    double tempo; // beats per minute
    double tempo_inc; // change of tempo per sample
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    // The beat position where the current bar began, in the same fixed point.
    clap_beattime bar_start;
    int32_t bar_number;
    // A 6/8 meter gives tsig_num 6 and tsig_denom 8. Read these only with
    // CLAP_TRANSPORT_HAS_TIME_SIGNATURE set.
    uint16_t tsig_num;
    uint16_t tsig_denom;
} clap_event_transport_t;

// Note on, off, choke and end. A note-on names its port, channel (0..15) and key (0..127); the
// others may use -1 for any.
typedef struct clap_event_note
{
    clap_event_header_t header;
    int32_t note_id; // -1 when the host gives none
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double velocity; // 0..1
} clap_event_note_t;

typedef struct clap_event_midi
{
    clap_event_header_t header;
    // Unsigned here, unlike the int16_t port_index of the note and parameter events.
    uint16_t port_index;
    // Three raw MIDI 1 bytes, with the status byte first.
    uint8_t data[3];
} clap_event_midi_t;

// The host owns this list for the duration of one call. Events are indexed from 0 to size() - 1
// and arrive ordered by header.time.
typedef struct clap_input_events
{
    void* ctx;
    uint32_t (*size) (const struct clap_input_events* list);
    // Returns the header of the event at index; the caller casts it according to its type.
    const clap_event_header_t* (*get) (const struct clap_input_events* list, uint32_t index);
} clap_input_events_t;

typedef struct clap_output_events
{
    void* ctx;
    // Returns false when the host does not accept the event.
    bool (*try_push) (const struct clap_output_events* list, const clap_event_header_t* event);
} clap_output_events_t;

//==============================================================================
// Processing

typedef struct clap_audio_buffer
{
    // The host fills either data32 or data64. Each points at channel_count channel arrays of
    // frames_count samples.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // One bit per channel: when bit i is set, every sample of channel i carries the same value.
    uint64_t constant_mask;
} clap_audio_buffer_t;

enum
{
    // ERROR tells the host that the block failed.
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    // CONTINUE_IF_NOT_QUIET lets the host stop calling process once the input goes silent. TAIL
    // keeps processing going for the length given by the tail extension. SLEEP allows the host to
    // stop until new events or input arrive.
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};
typedef int32_t clap_process_status;

typedef struct clap_process
{
    int64_t steady_time; // running sample counter, -1 if the host has none
    // The number of samples in every buffer; each event's header.time falls below it.
    uint32_t frames_count;
    const clap_event_transport_t* transport; // may be null (free-running host)
    // Holds audio_inputs_count and audio_outputs_count buffers, one per port, in the order the
    // audio-ports extension reports the ports.
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
} clap_process_t;

//==============================================================================
// Host, plug-in, factory, entry

typedef struct clap_host
{
    clap_version_t clap_version;
    // The host's own context. The plug-in passes the host pointer back with every call and does
    // not touch this field.
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Returns the host's struct for an extension id, for example a clap_host_params_t for
    // CLAP_EXT_PARAMS. It returns null when the host lacks the extension, so every result must be
    // checked before use.
    const void* (*get_extension) (const struct clap_host* host, const char* extension_id);
    // request_restart asks for deactivate and activate again. request_process asks for process
    // calls to resume. request_callback asks for a later on_main_thread call on the plug-in.
    void (*request_restart) (const struct clap_host* host);
    void (*request_process) (const struct clap_host* host);
    void (*request_callback) (const struct clap_host* host);
} clap_host_t;

typedef struct clap_plugin_descriptor
{
    clap_version_t clap_version;
    // create_plugin receives this identifier back as plugin_id. It must stay the same for saved
    // projects to find the plug-in again.
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // ends with a null pointer
} clap_plugin_descriptor_t;

// The host calls these in a fixed order. init comes once, after creation. activate follows with
// the sample rate and block bounds. start_processing, process for each block and stop_processing
// run on the audio thread. Then come deactivate and finally destroy.
typedef struct clap_plugin
{
    const clap_plugin_descriptor_t* desc;
    // The plug-in's own object. Each callback receives the clap_plugin pointer and recovers its
    // instance from this field.
    void* plugin_data;
    bool (*init) (const struct clap_plugin* plugin);
    void (*destroy) (const struct clap_plugin* plugin);
    // min_frames_count and max_frames_count bound the frames_count of every later process call.
    bool (*activate) (const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                      uint32_t max_frames_count);
    void (*deactivate) (const struct clap_plugin* plugin);
    bool (*start_processing) (const struct clap_plugin* plugin);
    void (*stop_processing) (const struct clap_plugin* plugin);
    void (*reset) (const struct clap_plugin* plugin);
    clap_process_status (*process) (const struct clap_plugin* plugin, const clap_process_t* process);
    // Looks up the CLAP_EXT_ ids above; returning null hides the extension from the host.
    const void* (*get_extension) (const struct clap_plugin* plugin, const char* id);
    void (*on_main_thread) (const struct clap_plugin* plugin);
} clap_plugin_t;

typedef struct clap_plugin_factory
{
    // Descriptors are indexed from 0 to count - 1. create_plugin matches plugin_id against a
    // descriptor's id.
    uint32_t (*get_plugin_count) (const struct clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor) (const struct clap_plugin_factory* factory,
                                                              uint32_t index);
    // The returned plug-in still needs init before any other call.
    const clap_plugin_t* (*create_plugin) (const struct clap_plugin_factory* factory, const clap_host_t* host,
                                           const char* plugin_id);
} clap_plugin_factory_t;

// What the exported symbol `clap_entry` holds.
typedef struct clap_plugin_entry
{
    clap_version_t clap_version;
    // Called once with the library's path before get_factory; deinit undoes it before the library
    // is unloaded.
    bool (*init) (const char* plugin_path);
    void (*deinit) (void);
    // Returns null for a factory id that the library does not provide.
    const void* (*get_factory) (const char* factory_id);
} clap_plugin_entry_t;

//==============================================================================
// Extensions: audio and note ports

enum
{
    // Marks the port the host should treat as the primary input or output.
    CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
};

typedef struct clap_audio_port_info
{
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    // A string such as CLAP_PORT_STEREO, which matches a channel_count of 2.
    const char* port_type;
    // The id of the port on the other side that may share this port's buffer for in-place
    // processing, or CLAP_INVALID_ID.
    clap_id in_place_pair;
} clap_audio_port_info_t;

typedef struct clap_plugin_audio_ports
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    // is_input picks the list. get fills info for an index below count(is_input).
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

enum clap_note_dialect
{
    CLAP_NOTE_DIALECT_CLAP = 1 << 0,
    CLAP_NOTE_DIALECT_MIDI = 1 << 1,
    CLAP_NOTE_DIALECT_MIDI_MPE = 1 << 2,
    CLAP_NOTE_DIALECT_MIDI2 = 1 << 3,
};

typedef struct clap_note_port_info
{
    clap_id id;
    uint32_t supported_dialects; // clap_note_dialect bits
    // Holds a single dialect bit, which must also be set in supported_dialects.
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
} clap_note_port_info_t;

typedef struct clap_plugin_note_ports
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
} clap_plugin_note_ports_t;

//==============================================================================
// Extension: remote control pages (a hardware controller's eight knobs, page by page)

enum
{
    // Each page maps at most eight parameters; unused slots still take up their 4 bytes.
    CLAP_REMOTE_CONTROLS_COUNT = 8,
};

typedef struct clap_remote_controls_page
{
    // The host groups pages that share a section_name.
    char section_name[CLAP_NAME_SIZE];
    clap_id page_id;
    char page_name[CLAP_NAME_SIZE];
    clap_id param_ids[CLAP_REMOTE_CONTROLS_COUNT]; // CLAP_INVALID_ID for an unused control
    bool is_for_preset; // false: the page belongs to the plug-in, not to one preset
} clap_remote_controls_page_t;

typedef struct clap_plugin_remote_controls
{
    uint32_t (*count) (const clap_plugin_t* plugin); // main thread
    bool (*get) (const clap_plugin_t* plugin, uint32_t page_index, clap_remote_controls_page_t* page); // main thread
} clap_plugin_remote_controls_t;

//==============================================================================
// Extension: parameters

enum
{
    // IS_STEPPED means values are whole numbers between min_value and max_value, so a 0..3 choice
    // takes 0, 1, 2 or 3.
    CLAP_PARAM_IS_STEPPED = 1 << 0,
    CLAP_PARAM_IS_PERIODIC = 1 << 1,
    CLAP_PARAM_IS_HIDDEN = 1 << 2,
    CLAP_PARAM_IS_READONLY = 1 << 3,
    // IS_BYPASS marks the single parameter that the host may use as its bypass switch.
    CLAP_PARAM_IS_BYPASS = 1 << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
    CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
    CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
    CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
    CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
    CLAP_PARAM_IS_MODULATABLE = 1 << 10,
    CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
    CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
    CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
    CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,
    // REQUIRES_PROCESS means a value change only takes effect once process or flush has run.
    CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
};
typedef uint32_t clap_param_info_flags;

typedef struct clap_param_info
{
    clap_id id;
    clap_param_info_flags flags;
    // An opaque pointer chosen by the plug-in; the host hands it back in the parameter events for
    // this id.
    void* cookie;
    char name[CLAP_NAME_SIZE];
    // The grouping path under which the host files the parameter.
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    // The default and the bounds are in the same plain units as event values.
    double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params
{
    uint32_t (*count) (const clap_plugin_t* plugin);
    // param_index counts from 0 to count() - 1 and is a position, unlike the clap_id used by the
    // other calls.
    bool (*get_info) (const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (*get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    // Writes a zero-terminated string of at most out_buffer_capacity bytes, the terminator
    // included.
    bool (*value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                           uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                           double* out_value);
    // Carries parameter events while process is not running, so changes still land when the host
    // has stopped the audio.
    void (*flush) (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
} clap_plugin_params_t;

enum
{
    // These bits go to the host's rescan. ALL covers changes to the set of parameters itself, not
    // just their values or text.
    CLAP_PARAM_RESCAN_VALUES = 1 << 0,
    CLAP_PARAM_RESCAN_TEXT = 1 << 1,
    CLAP_PARAM_RESCAN_INFO = 1 << 2,
    CLAP_PARAM_RESCAN_ALL = 1 << 3,
};
typedef uint32_t clap_param_rescan_flags;

enum
{
    // Tells the host to drop the automation or modulation it has stored for a parameter.
    CLAP_PARAM_CLEAR_ALL = 1 << 0,
    CLAP_PARAM_CLEAR_AUTOMATIONS = 1 << 1,
    CLAP_PARAM_CLEAR_MODULATIONS = 1 << 2,
};
typedef uint32_t clap_param_clear_flags;

typedef struct clap_host_params
{
    void (*rescan) (const clap_host_t* host, clap_param_rescan_flags flags);
    void (*clear) (const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
    // Asks the host to call the plug-in's flush soon while process is not running.
    void (*request_flush) (const clap_host_t* host);
} clap_host_params_t;

//==============================================================================
// Extensions: state, latency, tail

typedef struct clap_istream
{
    void* ctx;
    // A read may return fewer bytes than requested before the end, so a loader repeats the call
    // until it has the whole count or gets 0.
    int64_t (*read) (const struct clap_istream* stream, void* buffer, uint64_t size); // bytes read, 0 at the end, -1 on error
} clap_istream_t;

typedef struct clap_ostream
{
    void* ctx;
    // A write may likewise take only part of the buffer and must be repeated for the rest.
    int64_t (*write) (const struct clap_ostream* stream, const void* buffer, uint64_t size); // bytes written, -1 on error
} clap_ostream_t;

typedef struct clap_plugin_state
{
    // Both run on the main thread and return false to report failure.
    bool (*save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool (*load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

typedef struct clap_host_state
{
    // Tells the host that its saved state no longer matches the plug-in, so the project counts as
    // modified.
    void (*mark_dirty) (const clap_host_t* host);
} clap_host_state_t;

typedef struct clap_plugin_latency
{
    // The delay in samples that the plug-in adds. After it changes, the plug-in calls
    // clap_host_latency's changed so the host reads it again.
    uint32_t (*get) (const clap_plugin_t* plugin);
} clap_plugin_latency_t;

typedef struct clap_host_latency
{
    void (*changed) (const clap_host_t* host);
} clap_host_latency_t;

typedef struct clap_plugin_tail
{
    // The number of samples of output that still follow once the input falls silent; it pairs with
    // CLAP_PROCESS_TAIL.
    uint32_t (*get) (const clap_plugin_t* plugin);
} clap_plugin_tail_t;

typedef struct clap_host_tail
{
    void (*changed) (const clap_host_t* host); // main thread: the plug-in's tail changed
} clap_host_tail_t;

//==============================================================================
// Extensions: editor window and the host's main loop

inline constexpr char CLAP_WINDOW_API_WIN32[] = "win32";
// These strings are compared with the api argument of clap_plugin_gui and stored in clap_window's
// api field.
inline constexpr char CLAP_WINDOW_API_COCOA[] = "cocoa";
inline constexpr char CLAP_WINDOW_API_UIKIT[] = "uikit";
inline constexpr char CLAP_WINDOW_API_X11[] = "x11";
inline constexpr char CLAP_WINDOW_API_WAYLAND[] = "wayland";

typedef void* clap_hwnd;
typedef void* clap_nsview;
typedef void* clap_uiview;
// X11 identifies a window by an integer id rather than a pointer.
typedef unsigned long clap_xwnd;

typedef struct clap_window
{
    const char* api; // one of CLAP_WINDOW_API_*
    // Only the member named by api is valid; any other member read gives a meaningless handle.
    union
    {
        clap_nsview cocoa;
        clap_uiview uikit;
        clap_xwnd x11;
        clap_hwnd win32;
        void* ptr;
    };
} clap_window_t;

typedef struct clap_gui_resize_hints
{
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    // Read only when preserve_aspect_ratio is set. A width of 16 and a height of 9 keep the window
    // at 16:9.
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

// The host calls create with the chosen api, then the scale and size calls, then set_parent for an
// embedded window or set_transient for a floating one, then show. destroy undoes create.
typedef struct clap_plugin_gui
{
    bool (*is_api_supported) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    // Writes through both out pointers; the api returned is one of the CLAP_WINDOW_API_ constants.
    bool (*get_preferred_api) (const clap_plugin_t* plugin, const char** api, bool* is_floating);
    bool (*create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin_t* plugin);
    bool (*set_scale) (const clap_plugin_t* plugin, double scale);
    bool (*get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize) (const clap_plugin_t* plugin);
    bool (*get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    // Takes the host's proposed size and rewrites it to the nearest size the editor accepts,
    // before set_size is called.
    bool (*adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    // For an embedded window only: the editor becomes a child of the host's window.
    bool (*set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
    // For a floating window only: the editor stays above the given host window.
    bool (*set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title) (const clap_plugin_t* plugin, const char* title);
    bool (*show) (const clap_plugin_t* plugin);
    bool (*hide) (const clap_plugin_t* plugin);
} clap_plugin_gui_t;

typedef struct clap_host_gui
{
    void (*resize_hints_changed) (const clap_host_t* host);
    // Returns false when the host refuses the new size.
    bool (*request_resize) (const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show) (const clap_host_t* host);
    bool (*request_hide) (const clap_host_t* host);
    // When was_destroyed is true, the editor is gone and must be created again before it can be
    // shown.
    void (*closed) (const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;

typedef struct clap_plugin_timer_support
{
    void (*on_timer) (const clap_plugin_t* plugin, clap_id timer_id);
} clap_plugin_timer_support_t;

typedef struct clap_host_timer_support
{
    // register_timer writes the new id through timer_id, and on_timer later receives that same id
    // on the main thread.
    bool (*register_timer) (const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer) (const clap_host_t* host, clap_id timer_id);
} clap_host_timer_support_t;

enum
{
    // The flags combine, so READ | WRITE = 3 watches both directions.
    CLAP_POSIX_FD_READ = 1 << 0,
    CLAP_POSIX_FD_WRITE = 1 << 1,
    CLAP_POSIX_FD_ERROR = 1 << 2,
};
typedef uint32_t clap_posix_fd_flags_t;

typedef struct clap_plugin_posix_fd_support
{
    void (*on_fd) (const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
} clap_plugin_posix_fd_support_t;

typedef struct clap_host_posix_fd_support
{
    // The host watches fd from its main loop and calls the plug-in's on_fd with the flags that
    // fired.
    bool (*register_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    // Replaces the flags watched for an fd that is already registered.
    bool (*modify_fd) (const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool (*unregister_fd) (const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;

typedef struct clap_host_thread_check
{
    // Both calls answer for the thread that makes the call.
    bool (*is_main_thread) (const clap_host_t* host);
    bool (*is_audio_thread) (const clap_host_t* host);
} clap_host_thread_check_t;

//==============================================================================
// Preset discovery (a factory beside the plug-in factory) and preset loading (a plug-in extension)

typedef uint64_t clap_timestamp; // seconds since 1970-01-01 UTC; 0 for unknown
// Zero stands for unknown, so a real timestamp of exactly zero cannot be told apart from it.
inline constexpr clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;

// The host passes this id to the entry's get_factory to reach the preset discovery factory.
inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
// The same factory under the identifier of its last draft, which hosts of that time ask for.
inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";

inline constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
// Both ids must lead to the same clap_plugin_preset_load_t.
inline constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

enum clap_preset_discovery_location_kind
{
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0, // a file or a folder, by path
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1, // inside the plug-in itself; the location is null
};

enum clap_preset_discovery_flags
{
    // These flags combine and can apply to a location, a soundpack or a single preset through
    // set_flags.
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1 << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1 << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1 << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1 << 3,
};

typedef struct clap_universal_plugin_id
{
    const char* abi; // "clap"
    // Matches the descriptor's id when abi is clap.
    const char* id;
} clap_universal_plugin_id_t;

// The provider's get_metadata reports presets through these calls. begin_preset opens a preset,
// and the calls that follow, up to the next begin_preset, describe that preset.
typedef struct clap_preset_discovery_metadata_receiver
{
    void* receiver_data;
    void (*on_error) (const struct clap_preset_discovery_metadata_receiver* receiver, int32_t os_error,
                      const char* error_message);
    // Returns false when the indexer wants no more presets. load_key tells presets apart inside
    // one file and is later handed back to from_location.
    bool (*begin_preset) (const struct clap_preset_discovery_metadata_receiver* receiver, const char* name,
                          const char* load_key);
    void (*add_plugin_id) (const struct clap_preset_discovery_metadata_receiver* receiver,
                           const clap_universal_plugin_id_t* plugin_id);
    void (*set_soundpack_id) (const struct clap_preset_discovery_metadata_receiver* receiver, const char* soundpack_id);
    void (*set_flags) (const struct clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);
    void (*add_creator) (const struct clap_preset_discovery_metadata_receiver* receiver, const char* creator);
    void (*set_description) (const struct clap_preset_discovery_metadata_receiver* receiver, const char* description);
    // Either value may be CLAP_TIMESTAMP_UNKNOWN.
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
    // Bits of clap_preset_discovery_flags that apply to every preset found at this location.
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
    // create receives this id back as provider_id.
    const char* id;
    const char* name;
    const char* vendor; // may be null
} clap_preset_discovery_provider_descriptor_t;

// The factory creates it, and init runs before get_metadata. Each get_metadata call covers one
// location declared earlier through the indexer.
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

// The host supplies this. The provider declares its filetypes, locations and soundpacks through
// these calls during its init.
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

// count and get_descriptor walk the providers by index; create returns null for an unknown
// provider_id.
typedef struct clap_preset_discovery_factory
{
    uint32_t (*count) (const struct clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor) (
        const struct clap_preset_discovery_factory* factory, uint32_t index);
    const clap_preset_discovery_provider_t* (*create) (const struct clap_preset_discovery_factory* factory,
                                                       const clap_preset_discovery_indexer_t* indexer,
                                                       const char* provider_id);
} clap_preset_discovery_factory_t;

// load_key is the value the provider gave to begin_preset for the same preset.
typedef struct clap_plugin_preset_load
{
    /** Main thread. For LOCATION_FILE, location is the file's path; for LOCATION_PLUGIN, null. */
    bool (*from_location) (const clap_plugin_t* plugin, uint32_t location_kind, const char* location,
                           const char* load_key);
} clap_plugin_preset_load_t;

// loaded reports success and on_error reports failure for the same location and load_key, so the
// host can update which preset it shows.
typedef struct clap_host_preset_load
{
    void (*on_error) (const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key,
                      int32_t os_error, const char* msg);
    void (*loaded) (const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key);
} clap_host_preset_load_t;

//==============================================================================
// The layouts hosts compiled against; a change here breaks every host.
static_assert (sizeof (clap_event_header_t) == 16);
// With 8-byte pointers the fields fall as follows: header 16, param_id 16, cookie 24, note_id 32,
// port_index 36, channel 38, key 40. Six padding bytes then align value at 48, and the struct ends
// at 56.
static_assert (offsetof (clap_event_param_value_t, value) == 48 && sizeof (clap_event_param_value_t) == 56);
// The 16-byte header, plus a 2-byte port_index, plus 3 data bytes makes 21, padded to 24 by the
// header's 4-byte alignment.
static_assert (sizeof (clap_event_midi_t) == 24);
// Header 16, then note_id at 16, port_index at 20, channel at 22 and key at 24; two padding bytes
// align velocity at 32.
static_assert (offsetof (clap_event_note_t, key) == 24 && offsetof (clap_event_note_t, velocity) == 32);
// Velocity's 8 bytes end the struct at 40.
static_assert (sizeof (clap_event_note_t) == 40);
// 256 bytes of section_name, then the 4-byte page_id, put page_name at 260.
static_assert (offsetof (clap_remote_controls_page_t, page_name) == CLAP_NAME_SIZE + 4);
// 260 + 256 = 516, and 8 × 4 bytes of param_ids bring it to 548.
static_assert (offsetof (clap_remote_controls_page_t, is_for_preset) == 2 * CLAP_NAME_SIZE + 4 + 8 * 4);
// The 549 bytes round up to the 4-byte alignment of clap_id, giving 552.
static_assert (sizeof (clap_remote_controls_page_t) == 2 * CLAP_NAME_SIZE + 4 + 8 * 4 + 4);
// id 4 + flags 4 + an 8-byte cookie = 16, then 256 + 1024 bytes of text put min_value at 1296.
static_assert (offsetof (clap_param_info_t, min_value) == 16 + CLAP_NAME_SIZE + CLAP_PATH_SIZE);
// Header 16 + flags 4 + 4 padding bytes put song_pos_beats at 24, song_pos_seconds at 32 and tempo
// at 40.
static_assert (offsetof (clap_event_transport_t, tempo) == 40);
// tempo_inc at 48, the four loop fields from 56 to 88, bar_start at 88, bar_number at 96, tsig_num
// at 100 and tsig_denom at 102 end the struct at 104.
static_assert (sizeof (clap_event_transport_t) == 104);
// flags 4 plus 4 padding bytes put name at 8. kind sits at 16, padded so location lands at 24, for
// 32 bytes in all.
static_assert (sizeof (clap_preset_discovery_location_t) == 32);
// receiver_data plus ten function pointers.
static_assert (sizeof (clap_preset_discovery_metadata_receiver_t) == 11 * sizeof (void*));
