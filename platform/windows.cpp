#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/screen_clear.h"

namespace platform {
namespace {

// File names are code page 866, as the console types them, whatever the
// system's own code pages are.
constexpr UINT kNameCodePage = 866;
constexpr UINT kConsoleCodePage = 866;
constexpr std::size_t kLongestName = 32767;  // what the wide API takes

UINT console_input_code_page;
UINT console_output_code_page;

HANDLE native(Handle file) { return reinterpret_cast<HANDLE>(file); }
Handle wrapped(HANDLE file) {
  return file == nullptr || file == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<Handle>(file);
}

// The name in UTF-16 for the wide API, in one buffer that the next call
// reuses; null when it does not convert.
const wchar_t* wide_name(const char* name) {
  static wchar_t wide[kLongestName];
  return MultiByteToWideChar(kNameCodePage, 0, name, -1, wide, int(kLongestName)) == 0 ? nullptr : wide;
}

Handle open_wide(const char* name, DWORD access, DWORD creation) {
  const wchar_t* wide = wide_name(name);
  if (wide == nullptr) return kNoFile;
  return wrapped(CreateFileW(wide, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, creation,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool information_of(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileInformationByHandle(file, &info) != 0;
}

FileIdentity identity_from(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

void restore_code_pages() {
  if (console_input_code_page != 0) SetConsoleCP(console_input_code_page);
  if (console_output_code_page != 0) SetConsoleOutputCP(console_output_code_page);
}

BOOL WINAPI restore_on_interrupt(DWORD) {
  restore_code_pages();
  return FALSE;  // and let the default handler end the process
}

}  // namespace

Handle standard_input() { return wrapped(GetStdHandle(STD_INPUT_HANDLE)); }
Handle standard_output() { return wrapped(GetStdHandle(STD_OUTPUT_HANDLE)); }

// A directory does not open without FILE_FLAG_BACKUP_SEMANTICS: it fails
// like a missing file.
Handle open_for_reading(const char* name) { return open_wide(name, GENERIC_READ, OPEN_EXISTING); }

// Opening never waits for a writer on Windows.
Handle open_for_reading_at_once(const char* name) { return open_for_reading(name); }

Handle open_for_writing(const char* name) { return open_wide(name, GENERIC_WRITE, CREATE_ALWAYS); }

std::ptrdiff_t read(Handle file, unsigned char* into, std::size_t length) {
  DWORD got = 0;
  if (ReadFile(native(file), into, DWORD(length), &got, nullptr)) return std::ptrdiff_t(got);
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;  // a pipe whose writer has gone has ended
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

bool close(Handle file) { return CloseHandle(native(file)) != 0; }

std::optional<FileKind> kind_of(Handle file) {
  switch (GetFileType(native(file))) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info;
      if (!information_of(native(file), info)) return {};
      return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::directory : FileKind::regular;
    }
    case FILE_TYPE_CHAR: return FileKind::character_device;
    case FILE_TYPE_PIPE: return FileKind::fifo;
    default: return GetLastError() == NO_ERROR ? std::optional(FileKind::other) : std::nullopt;
  }
}

std::optional<FileIdentity> identity_of(Handle file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!information_of(native(file), info)) return {};
  return identity_from(info);
}

std::optional<FileIdentity> identity_of(const char* name) {
  const wchar_t* wide = wide_name(name);
  if (wide == nullptr) return {};
  HANDLE file = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info;
  bool known = information_of(file, info);
  CloseHandle(file);
  if (!known) return {};
  return identity_from(info);
}

bool is_terminal(Handle file) {
  DWORD mode;
  return GetConsoleMode(native(file), &mode) != 0;
}

// The console speaks code page 866 for the run.
bool locale_is_utf8() { return false; }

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

// Code page 866 on the console for the run, as on the old machine; the
// user's own code pages come back at every exit.
void setup_process() {
  console_input_code_page = GetConsoleCP();
  console_output_code_page = GetConsoleOutputCP();
  if (console_input_code_page == 0 && console_output_code_page == 0) return;  // no console
  SetConsoleCP(kConsoleCodePage);
  SetConsoleOutputCP(kConsoleCodePage);
  std::atexit(restore_code_pages);
  SetConsoleCtrlHandler(restore_on_interrupt, TRUE);
}

}  // namespace platform
