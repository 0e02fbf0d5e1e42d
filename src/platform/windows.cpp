// rand_s, from the system's own random numbers, is declared only with it.
#define _CRT_RAND_S
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "charsets/unicode.h"
#include "platform/device_names.h"
#include "platform/i18n.h"
#include "platform/platform.h"
#include "platform/screen_clear.h"

namespace platform {
namespace {

constexpr UINT kConsoleCodePage = 866;

// The user's code pages for the Ctrl-C handler, which the system calls
// with no context of its own: the one value the guard must leave where a
// handler can reach it.
std::atomic<unsigned long long> user_code_pages{0};

HANDLE native(Handle file) { return reinterpret_cast<HANDLE>(file); }
Handle wrapped(HANDLE file) {
  return file == nullptr || file == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<Handle>(file);
}

// File names here are the system's own UTF-16 names in UTF-8, so that a
// name keeps every character it was written with; no code page stands
// between, whose conversion would put a look-alike in for a character it
// lacks and so name another file. A lone surrogate, which a name may hold
// and UTF-8 cannot, is written as the three bytes of its code (as WTF-8
// does), so that it too comes back as itself.
void append_utf8(std::string& out, char32_t c) {
  unsigned char bytes[4];
  out.append(reinterpret_cast<const char*>(bytes), std::size_t(charsets::encode_utf8(c, bytes) - bytes));
}

// Each character of a UTF-16 text to put(character), a lone surrogate as
// itself.
template <class Put>
void each_character(const wchar_t* wide, Put put) {
  charsets::Utf16Sequence sequence;
  auto each = [&put](char32_t c, bool) { put(c); };
  for (const wchar_t* at = wide; *at != L'\0'; ++at) sequence.take(char16_t(*at), each);
  sequence.finish(each);
}

std::string utf8_name(const wchar_t* wide) {
  std::string name;
  each_character(wide, [&name](char32_t c) { append_utf8(name, c); });
  return name;
}

// The name in UTF-16 for the wide API; empty when it is no UTF-8 text (a
// name the program did not make, which then opens nothing).
std::wstring wide_name(const char* name) {
  std::wstring wide;
  bool malformed = false;
  auto put = [&wide, &malformed](char32_t c, bool broken) {
    char16_t units[2];
    char16_t* end = charsets::encode_utf16(c, units);
    for (const char16_t* unit = units; unit < end; ++unit) wide.push_back(wchar_t(*unit));
    malformed = malformed || broken;
  };
  charsets::Wtf8Sequence sequence;
  for (const auto* at = reinterpret_cast<const unsigned char*>(name); *at != 0; ++at) sequence.take(*at, put);
  sequence.finish(put);
  return malformed ? std::wstring() : wide;
}

Handle open_wide(const char* name, DWORD access, DWORD share, DWORD creation) {
  std::wstring wide = wide_name(name);
  if (wide.empty()) return kNoFile;
  return wrapped(CreateFileW(wide.c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool information_of(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileInformationByHandle(file, &info) != 0;
}

FileIdentity identity_from(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow, false};
}

// A disk file's identity from its file id, where its file information
// fails: wine gives none for a handle that a Unix shell opened (`museums
// >> res.cpp`), but gives the id, with volume 0. The file information
// names the volume by the low half of the serial number that the id has
// in full, and the file by a 64-bit index: a 128-bit id beyond it (ReFS)
// matches no index, and tells nothing here.
FileIdentity identity_from_id(HANDLE file) {
  using Known = FileIdentity::Known;
  FILE_ID_INFO id;
  if (!GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id)) return {0, 0, false, Known::nothing};
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, id.FileId.Identifier, sizeof low);
  std::memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
  if (high != 0) return {0, 0, false, Known::nothing};
  auto volume = std::uint32_t(id.VolumeSerialNumber);
  return {volume, low, false, volume == 0 ? Known::file_only : Known::all};
}

// A device (NUL, CON, the console) has no file information: it is never
// the same file as another, and so never makes a run fail. A pipe has no
// identity that a named file could share.
std::optional<FileIdentity> identity_of_native(HANDLE file) {
  DWORD type = GetFileType(file);
  if (type == FILE_TYPE_CHAR) return FileIdentity{0, 0, true};
  BY_HANDLE_FILE_INFORMATION info;
  if (information_of(file, info)) return identity_from(info);
  if (type == FILE_TYPE_DISK) return identity_from_id(file);
  return {};
}

void restore_code_pages(unsigned input, unsigned output) {
  if (input != 0) SetConsoleCP(input);
  if (output != 0) SetConsoleOutputCP(output);
}

BOOL WINAPI restore_on_interrupt(DWORD) {
  unsigned long long pages = user_code_pages.load();
  restore_code_pages(unsigned(pages >> 32), unsigned(pages));
  return FALSE;  // and let the default handler end the process
}

}  // namespace

Handle standard_input() { return wrapped(GetStdHandle(STD_INPUT_HANDLE)); }
Handle standard_output() { return wrapped(GetStdHandle(STD_OUTPUT_HANDLE)); }
Handle standard_error() { return wrapped(GetStdHandle(STD_ERROR_HANDLE)); }

// From the wide command line, since the narrow one is in the ANSI code
// page, whose conversion puts look-alikes in for what it lacks.
std::vector<std::string> arguments(int, char**) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  for (int i = 1; wide != nullptr && i < count; ++i) result.push_back(utf8_name(wide[i]));
  LocalFree(wide);
  return result;
}

bool names_are_utf8() { return true; }

// "/?", and "/h" or "/help" in any case, as Windows programs take them;
// none of them can be a catalogue worth the name (a file at the drive's root).
bool asks_for_help(std::string_view argument) {
  auto spelled = [argument](std::string_view lower) {
    return std::equal(argument.begin(), argument.end(), lower.begin(), lower.end(),
                      [](char typed, char letter) {
                        return (typed >= 'A' && typed <= 'Z' ? char(typed - 'A' + 'a') : typed) == letter;
                      });
  };
  return spelled("/?") || spelled("/h") || spelled("/help");
}

// A directory does not open without FILE_FLAG_BACKUP_SEMANTICS: it fails
// like a missing file.
Handle open_for_reading(const char* name) {
  return open_wide(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
}

// Opening never waits for a writer on Windows.
Handle open_for_reading_at_once(const char* name) { return open_for_reading(name); }

DeviceName device_name(const char* name) { return detail::windows_device_name(name); }

// No second writer may share the file: a second run writing it at once
// fails before it empties anything.
Handle open_for_writing(const char* name) {
  return open_wide(name, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
}

Handle open_for_writing_kept(const char* name) {
  return open_wide(name, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
}

// The file is at its start: nothing has been written yet.
bool empty_file(Handle file) {
  if (GetFileType(native(file)) != FILE_TYPE_DISK) return true;
  return SetEndOfFile(native(file)) != 0;
}

namespace {

// The folder part of a name, with its last separator (or the drive's
// colon, as in "C:out.csv"): empty for a name in the current folder.
std::string folder_of(const std::string& name) {
  std::size_t end = name.find_last_of("\\/:");
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// A new file beside the target, of a name that no one can have chosen
// before; a clash with one that exists all the same is retried with
// another.
bool create_temporary(Replacement& replacement) {
  constexpr int kTries = 100;
  std::string folder = folder_of(replacement.target);
  for (int i = 0; i < kTries; ++i) {
    unsigned int random[2] = {};
    if (rand_s(&random[0]) != 0 || rand_s(&random[1]) != 0) return false;
    char name[32];
    std::snprintf(name, sizeof name, ".museums-%08x%08x", random[0], random[1]);
    Handle file = open_wide((folder + name).c_str(), GENERIC_WRITE, 0, CREATE_NEW);
    if (file == kNoFile && GetLastError() == ERROR_FILE_EXISTS) continue;
    if (file == kNoFile) return false;
    replacement.file = file;
    replacement.temporary = folder + name;
    return true;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return false;
}

// The name with its folder, for ReplaceFileW: wine's refuses a name
// relative to the current folder ("Directory name invalid").
std::wstring full_wide_name(const char* name) {
  std::wstring wide = wide_name(name);
  DWORD length = wide.empty() ? 0 : GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return wide;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  full.resize(length);
  return full;
}

// ReplaceFileW keeps the old file's attributes and permissions. When it
// says that it could not give the new file the name (the old one is gone
// by then), a move is tried once more: the output is always made from an
// input that is still there, so that nothing is lost that cannot be made
// again.
bool rename_over(const Replacement& replacement) {
  std::wstring from = full_wide_name(replacement.temporary.c_str());
  std::wstring to = full_wide_name(replacement.target.c_str());
  constexpr DWORD kMove = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (!replacement.replaces) return MoveFileExW(from.c_str(), to.c_str(), kMove) != 0;
  if (ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return true;
  return GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT && MoveFileExW(from.c_str(), to.c_str(), kMove);
}

// Closes the new file where it is open and removes it, the error kept.
void remove_temporary(Replacement& replacement) {
  DWORD error = GetLastError();
  if (replacement.file != kNoFile) CloseHandle(native(replacement.file));
  if (!replacement.temporary.empty()) DeleteFileW(wide_name(replacement.temporary.c_str()).c_str());
  replacement = {};
  SetLastError(error);
}

}  // namespace

// The old file is opened as open_for_writing opens it, without emptying
// it: a file that cannot be written, or that another run is writing, is
// refused as before; a device (NUL, CON) or a pipe is written in place.
Replacement open_replacement(const char* name) {
  Replacement replacement;
  Handle old = open_wide(name, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
  if (old != kNoFile && GetFileType(native(old)) != FILE_TYPE_DISK) {
    replacement.file = old;
    return replacement;
  }
  if (old == kNoFile && GetLastError() != ERROR_FILE_NOT_FOUND) return replacement;
  if (old != kNoFile) CloseHandle(native(old));
  replacement.target = name;
  replacement.replaces = old != kNoFile;
  if (!create_temporary(replacement)) remove_temporary(replacement);
  return replacement;
}

bool finish_replacement(Replacement& replacement, bool written) {
  if (replacement.temporary.empty()) {
    bool closed = close(std::exchange(replacement.file, kNoFile));
    return written && closed;
  }
  bool done = written && FlushFileBuffers(native(replacement.file));
  done = CloseHandle(native(std::exchange(replacement.file, kNoFile))) && done;
  if (!done || !rename_over(replacement)) {
    remove_temporary(replacement);
    return false;
  }
  replacement = {};
  return true;
}

std::ptrdiff_t read(Handle file, unsigned char* into, std::size_t length) {
  DWORD got = 0;
  if (ReadFile(native(file), into, DWORD(length), &got, nullptr)) return std::ptrdiff_t(got);
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // a pipe whose writer has gone has ended
}

// ReadFile on a console gives the console's code page, for which the
// system swaps a letter that it lacks for a look-alike (e for é).
bool types_unicode(Handle file) { return is_terminal(file); }

std::ptrdiff_t read_typed_unicode(Handle file, char16_t* into, std::size_t length) {
  DWORD got = 0;
  if (!ReadConsoleW(native(file), into, DWORD(length), &got, nullptr)) return -1;
  return std::ptrdiff_t(got);
}

bool write_all(Handle file, const unsigned char* bytes, std::size_t length) {
  while (length > 0) {
    DWORD taken = 0;
    if (!WriteFile(native(file), bytes, DWORD(length), &taken, nullptr) || taken == 0) return false;
    bytes += taken;
    length -= taken;
  }
  return true;
}

// GetConsoleMode fails for a file, a pipe and NUL, which take bytes.
bool shows_unicode(Handle file) { return is_terminal(file); }

// In pieces, as older consoles take only so much in one call.
bool write_unicode(Handle file, const char16_t* units, std::size_t length) {
  constexpr std::size_t kMostUnits = 8192;
  while (length > 0) {
    std::size_t piece = std::min(length, kMostUnits);
    if (piece < length && charsets::is_high_surrogate(units[piece - 1])) --piece;
    DWORD taken = 0;
    if (!WriteConsoleW(native(file), units, DWORD(piece), &taken, nullptr) || taken == 0) return false;
    units += taken;
    length -= taken;
  }
  return true;
}

bool close(Handle file) { return CloseHandle(native(file)) != 0; }

// Windows gives large pages only to an allocation of its own that asks for
// them, and only with a privilege that users do not hold: no hint to give.
void advise_huge_pages(void*, std::size_t) {}

std::optional<FileKind> kind_of(Handle file) {
  switch (GetFileType(native(file))) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info;
      if (!information_of(native(file), info)) return {};
      return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::directory
                                                                     : FileKind::regular;
    }
    case FILE_TYPE_CHAR:
      return FileKind::character_device;
    case FILE_TYPE_PIPE:
      return FileKind::fifo;
    default:
      return GetLastError() == NO_ERROR ? std::optional(FileKind::other) : std::nullopt;
  }
}

std::optional<FileIdentity> identity_of(Handle file) { return identity_of_native(native(file)); }

std::optional<FileVersion> version_of(Handle file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!information_of(native(file), info)) return {};
  std::uint64_t written =
      std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
  constexpr std::int64_t kNanosecondsPerTick = 100;  // FILETIME counts 100 ns
  return FileVersion{identity_from(info), std::uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow,
                     std::int64_t(written) * kNanosecondsPerTick};
}

std::optional<FileIdentity> identity_of(const char* name) {
  std::wstring wide = wide_name(name);
  if (wide.empty()) return {};
  HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::optional<FileIdentity> identity = identity_of_native(file);
  CloseHandle(file);
  return identity;
}

const char* last_error_text() {
  DWORD code = GetLastError();
  if (code == ERROR_SHARING_VIOLATION) return _("is being written by another run");
  // The system's words in UTF-16, made UTF-8 as the program's texts are
  // here: FormatMessageA would give them in the ANSI code page (1251 on a
  // Russian Windows), which no step after takes for what it is.
  static wchar_t wide[256];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, wide,
                           DWORD(std::size(wide)), nullptr);
  while (n > 0 && (wide[n - 1] == L'\r' || wide[n - 1] == L'\n' || wide[n - 1] == L'.')) --n;
  if (n == 0) return _("the system gives no reason");
  wide[n] = L'\0';
  static unsigned char text[std::size(wide) * 3];  // a unit gives at most 3 bytes, a pair of them 4
  unsigned char* end = text;
  each_character(wide, [&end](char32_t c) { end = charsets::encode_utf8(c, end); });
  *end = '\0';
  return reinterpret_cast<const char*>(text);
}

bool is_terminal(Handle file) {
  DWORD mode;
  return GetConsoleMode(native(file), &mode) != 0;
}

// The console is held at code page 866, so its text is never UTF-8.
bool adopt_user_locale() { return false; }

void clear_terminal() {
  HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  WORD at_cursor = 0;
  DWORD done = 0;
  if (GetConsoleScreenBufferInfo(screen, &info) &&
      ReadConsoleOutputAttribute(screen, &at_cursor, 1, info.dwCursorPosition, &done)) {
    DWORD cells = DWORD(info.dwSize.X) * DWORD(info.dwSize.Y);
    COORD home{0, 0};
    FillConsoleOutputCharacterW(screen, L' ', cells, home, &done);
    FillConsoleOutputAttribute(screen, screen_clear_attribute(at_cursor), cells, home, &done);
    SetConsoleCursorPosition(screen, home);
  }
  CloseHandle(screen);
}

void discard_typed_input(Handle file) {
  if (is_terminal(file)) FlushConsoleInputBuffer(native(file));
}

void make_write_faults_errors() {}  // a closed pipe or a full disk is an error already

// A handle the program opens never takes a standard stream's place here.
void fill_closed_standard_handles() {}

void keep_window_until_a_key() {
  DWORD processes[2];
  if (!keeps_window_open(GetConsoleProcessList(processes, 2), is_terminal(standard_input()),
                         is_terminal(standard_output()))) {
    return;
  }
  static constexpr char kNotice[] = "Press any key to close this window.";
  DWORD written = 0;
  WriteFile(native(standard_output()), kNotice, sizeof kNotice - 1, &written, nullptr);
  HANDLE input = native(standard_input());
  FlushConsoleInputBuffer(input);  // what was typed during the run is no answer
  for (;;) {
    INPUT_RECORD record;
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) break;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
  // Where the window stays after all (wine's console at a Unix terminal),
  // the shell's prompt starts a line of its own.
  WriteFile(native(standard_output()), "\r\n", 2, &written, nullptr);
}

ConsoleCodePage::ConsoleCodePage() : input_(GetConsoleCP()), output_(GetConsoleOutputCP()) {
  if (input_ == 0 && output_ == 0) return;  // no console
  user_code_pages.store((unsigned long long)input_ << 32 | output_);
  SetConsoleCtrlHandler(restore_on_interrupt, TRUE);
  SetConsoleCP(kConsoleCodePage);
  SetConsoleOutputCP(kConsoleCodePage);
}

ConsoleCodePage::~ConsoleCodePage() {
  if (input_ == 0 && output_ == 0) return;
  restore_code_pages(input_, output_);
  SetConsoleCtrlHandler(restore_on_interrupt, FALSE);
}

}  // namespace platform
