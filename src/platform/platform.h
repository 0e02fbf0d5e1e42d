// The operating system under the text streams: every system call the
// program makes goes through here. One implementation per system; the
// stream rules above it never ask which one is in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// An open file: a descriptor on POSIX, a handle on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kNoFile = -1;

Handle standard_input();
Handle standard_output();
Handle standard_error();

/// The arguments after the program's name, in the form that the file
/// opens here take.
std::vector<std::string> arguments(int argc, char** argv);

/// True where that form is UTF-8 whatever the locale: on Windows, whose
/// names are Unicode and are opened by their own text. On POSIX a name is
/// the bytes the system stores.
bool names_are_utf8();

/// True for the system's own spelling of a request for help ("/?", "/h"
/// and "/help" in any case on Windows), which its users type whatever a
/// program's options are.
bool asks_for_help(std::string_view argument);

/// Opens an existing file read-only; kNoFile when it cannot be opened.
Handle open_for_reading(const char* name);

/// Opens an existing file read-only without waiting for a writer, as the
/// open of a FIFO otherwise does; reads on it then wait as usual.
Handle open_for_reading_at_once(const char* name);

/// Opens a file write-only, created as an ordinary file when missing and
/// emptied when present; kNoFile when it cannot be opened, or when it is an
/// ordinary file that another writer holds (nothing is emptied then).
Handle open_for_writing(const char* name);

/// Like open_for_writing, with what the file holds kept until empty_file.
Handle open_for_writing_kept(const char* name);

/// What a name that the program would write to names, where the system
/// keeps names for its devices in every folder (Windows: CON, PRN, AUX,
/// NUL, COM1 to COM9 and LPT1 to LPT9, with any extension, in any case):
/// a write to such a name reaches a port or nowhere, never a file. None on
/// POSIX, where such names are ordinary files and the devices are in /dev.
enum class DeviceName {
  none,
  bare_null,  // "NUL" alone, as `> NUL` names the device that drops what it gets
  reserved,   // any other, NUL in a folder or with an extension among them
};
DeviceName device_name(const char* name);

/// Empties an ordinary file open for writing; a FIFO or a device has
/// nothing to empty. False when the system refuses.
bool empty_file(Handle file);

/// A file written whole in the place of another, or not at all: the text
/// goes to a new file of a private name beside it, which is flushed to
/// disk and only then renamed over the name. Where the name is no ordinary
/// file (a FIFO, a device) it is written in place, as a rename would put a
/// file in the device's place.
struct Replacement {
  Handle file = kNoFile;    // what the text is written to; kNoFile when nothing can be
  Handle kept = kNoFile;    // the old file, held (and locked) until it is replaced
  Handle folder = kNoFile;  // the folder of both names, where the system can hold it
  std::string temporary;    // the new file's name (in folder); empty when written in place
  std::string target;       // the name it takes (in folder): for a link, the file it names
  bool replaces = false;    // the target exists
};

/// Opens the replacement for a name, with the safety rules of
/// open_for_writing and the old file's permissions; file is kNoFile when it
/// cannot be made, last_error_text saying why.
Replacement open_replacement(const char* name);

/// Flushes, closes and renames the replacement over its target, where
/// written says that every write went through; otherwise, or when a step
/// fails, removes it and leaves the old file as it was. False then, with
/// last_error_text saying why.
bool finish_replacement(Replacement& replacement, bool written);

/// Reads up to length bytes: the count taken, 0 at the end of the data,
/// -1 on an error. An interrupted read is retried, and a file in
/// non-blocking mode is waited for.
std::ptrdiff_t read(Handle file, unsigned char* into, std::size_t length);

/// True when the file is a console whose typing read_typed_unicode gives
/// as the user typed it: the Windows console, whose bytes in its code page
/// would hold a look-alike for each letter that the code page lacks.
bool types_unicode(Handle file);

/// Reads up to length UTF-16 units typed on such a console: the count, 0
/// at the end of the typing, -1 on an error or for any other file.
std::ptrdiff_t read_typed_unicode(Handle file, char16_t* into, std::size_t length);

/// Writes all the bytes, retrying short and interrupted writes and waiting
/// for room in non-blocking mode; false when the system reports an error or
/// takes nothing.
bool write_all(Handle file, const unsigned char* bytes, std::size_t length);

/// True when the file is a console window that shows the characters that
/// write_unicode gives it, whatever its code page: the Windows console,
/// which shows bytes in its code page alone, and that is the user's own
/// before the program holds it at 866 and after. False on POSIX, whose
/// terminals take bytes.
bool shows_unicode(Handle file);

/// Writes all the UTF-16 units on such a console, a pair never cut apart;
/// false when the system reports an error, or for any other file.
bool write_unicode(Handle file, const char16_t* units, std::size_t length);

/// False when the system reports an error; the handle is gone either way.
/// An interruption is no error: the file is closed all the same.
bool close(Handle file);

/// The huge page's size on the systems that have them, which a table's
/// block may be aligned to.
inline constexpr std::size_t kHugePage = std::size_t(2) << 20;

/// Asks that the whole huge pages within the range be backed as such: a
/// table of a few MiB read at random then costs a page fault and a TLB
/// entry for every 2 MiB rather than for every 4 KiB. A hint; nothing where
/// the system has no such pages.
void advise_huge_pages(void* at, std::size_t length);

/// Why the last call that failed here failed, in the system's words
/// ("No such file or directory"); a file that another writer holds is "is
/// being written by another run", in the user's language. Allocates
/// nothing: the text is valid until the next call.
const char* last_error_text();

enum class FileKind { regular, directory, character_device, fifo, socket, other };

/// What an open file is; nothing when the system cannot say.
std::optional<FileKind> kind_of(Handle file);

/// Two handles with equal identities are the same file.
struct FileIdentity {
  std::uint64_t device;
  std::uint64_t file;
  bool character_device;  // such as /dev/null or a terminal: no data to empty or to read back
  /// How much of it the system gave. Of some disk files Windows (under
  /// wine: a handle that a Unix shell opened) gives the file's number
  /// without its volume, or nothing at all: such a file may be any file
  /// of that number, or any file. POSIX always gives all.
  enum class Known : unsigned char { all, file_only, nothing } known = Known::all;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> identity_of(Handle file);

/// What changes when a file is written or replaced: its identity, size and
/// time of last change. Two equal versions are one file, unchanged.
struct FileVersion {
  FileIdentity identity;
  std::uint64_t size;
  std::int64_t modified_ns;
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

std::optional<FileVersion> version_of(Handle file);
/// The identity of a named file; nothing when it does not exist.
std::optional<FileIdentity> identity_of(const char* name);

/// True when the handle is an interactive terminal.
bool is_terminal(Handle file);

/// Takes the character set of the user's locale for the process, once, at
/// the start; true when it says that a terminal speaks UTF-8. A locale that
/// the system cannot load still names its character set, as terminal
/// programs commonly take it.
bool adopt_user_locale();

/// Blanks the terminal's screen and homes its cursor, on the terminal
/// itself and never through standard output; nothing without a usable one,
/// and nothing from a background job, whose screen is not its own.
void clear_terminal();

/// Drops what was typed on a terminal and not yet read; nothing for any
/// other file, and nothing from a background job, which the terminal
/// would stop for it and whose queue holds the foreground's typing.
void discard_typed_input(Handle file);

/// Makes a closed pipe or a file-size limit a write error instead of a
/// signal that ends the process.
void make_write_faults_errors();

/// Puts a file that cannot be written on each standard stream that was
/// closed at the start, so that no file the program opens takes its place
/// (a report would otherwise receive the console output). Writes to it,
/// and reads from standard input, fail, as on the closed stream.
void fill_closed_standard_handles();

/// True when the console window would close with the program and take
/// the run's output with it: the window was made for this process alone
/// (as for a program started by a double-click), and both console streams
/// are that window. Never for a program started from a console or a
/// script, nor with a stream redirected.
inline bool keeps_window_open(std::size_t processes_on_console, bool input_is_console,
                              bool output_is_console) {
  return processes_on_console == 1 && input_is_console && output_is_console;
}

/// Where keeps_window_open says so, says that a key closes the window and
/// waits for one; nothing where a terminal belongs to its shell.
void keep_window_until_a_key();

/// Holds the console at code page 866 while it lives, as on the old
/// machine, and gives the user's own code pages back at its end and at
/// Ctrl-C. Nothing where the system has no console code pages.
class ConsoleCodePage {
 public:
  ConsoleCodePage();
  ~ConsoleCodePage();
  ConsoleCodePage(const ConsoleCodePage&) = delete;
  ConsoleCodePage& operator=(const ConsoleCodePage&) = delete;

 private:
  // The user's code pages; 0 for none. POSIX has none to keep.
  [[maybe_unused]] unsigned input_ = 0;
  [[maybe_unused]] unsigned output_ = 0;
};

}  // namespace platform
