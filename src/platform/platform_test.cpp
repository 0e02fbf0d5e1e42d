#include "platform/platform.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>  // the console's and the loader's calls, for the code pages and the manifest
#else
#include <fcntl.h>
#include <unistd.h>  // a pipe in non-blocking mode, which takes a long write in parts
#endif

#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include "platform/locale_name.h"
#include "platform/screen_clear.h"
#include "tests/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

#ifdef _WIN32
constexpr char kNullDevice[] = "NUL";
#else
constexpr char kNullDevice[] = "/dev/null";
#endif

std::string read_all(Handle file) {
  std::string bytes;
  unsigned char block[7];
  for (std::ptrdiff_t got; (got = read(file, block, sizeof block)) > 0;) {
    bytes.append(reinterpret_cast<char*>(block), std::size_t(got));
  }
  return bytes;
}

TEST(Files, WrittenBytesAreReadBackAndAnOpenForWritingEmpties) {
  TempDir dir;
  dir.write("f", "older and longer content");
  Handle out = open_for_writing(dir.file("f").c_str());
  ASSERT_NE(out, kNoFile);
  EXPECT_EQ(dir.read("f"), "");
  std::string bytes = "line\r\n\x1a\xff";
  EXPECT_TRUE(write_all(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(close(out));
  Handle in = open_for_reading(dir.file("f").c_str());
  ASSERT_NE(in, kNoFile);
  EXPECT_EQ(read_all(in), bytes);
  EXPECT_TRUE(close(in));
}

#ifndef _WIN32
// A pipe in non-blocking mode takes what room it has of a write longer
// than its buffer, then refuses until it is read: every byte still
// arrives, in order, after the first write that took only a part.
TEST(Files, AWriteTakenInPartsIsWrittenInFull) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += std::to_string(i) + "\r\n";
  std::string arrived;
  std::thread reader([&] { arrived = read_all(ends[0]); });
  EXPECT_TRUE(write_all(ends[1], reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(arrived, bytes);
}
#endif

TEST(Files, OpenFailuresGiveNoFile) {
  TempDir dir;
  EXPECT_EQ(open_for_reading(dir.file("missing").c_str()), kNoFile);
  EXPECT_EQ(open_for_writing(dir.file("no/such/folder").c_str()), kNoFile);
  EXPECT_EQ(open_for_writing(dir.path().c_str()), kNoFile);
  EXPECT_FALSE(dir.exists("missing"));
}

TEST(Files, KindAndIdentity) {
  TempDir dir;
  dir.write("a", "a");
  dir.write("b", "b");
  std::filesystem::create_directory(dir.file("d"));
  Handle a = open_for_reading(dir.file("a").c_str());
  Handle a_again = open_for_reading(dir.file("a").c_str());
  Handle b = open_for_reading(dir.file("b").c_str());
  Handle d = open_for_reading(dir.file("d").c_str());
  Handle device = open_for_reading(kNullDevice);
  EXPECT_EQ(kind_of(a), FileKind::regular);
  EXPECT_EQ(kind_of(device), FileKind::character_device);
  if (d != kNoFile) {
    EXPECT_EQ(kind_of(d), FileKind::directory);
  }
  EXPECT_EQ(identity_of(a), identity_of(a_again));
  EXPECT_NE(identity_of(a), identity_of(b));
  EXPECT_FALSE(is_terminal(a));
  EXPECT_FALSE(is_terminal(device));
  for (Handle h : {a, a_again, b, d, device}) {
    if (h != kNoFile) close(h);
  }
}

#ifdef _WIN32
// A name is the system's UTF-16 name in UTF-8, a character beyond 16 bits
// its pair; bytes that are no such text name no file at all. (A lone
// surrogate, which WTF-8 keeps, is left out: wine makes no file of it.)
TEST(Files, NamesAreTheSystemsUtf16InUtf8) {
  TempDir dir;
  std::wstring folder = std::filesystem::path(dir.path()).wstring() + L"\\";
  struct Case {
    const char* utf8;
    std::wstring utf16;
  } cases[] = {
      {"\xD0\x9C\xD1\x83\xD0\xB7\xD0\xB5\xD0\xB9.txt", L"\u041C\u0443\u0437\u0435\u0439.txt"},
      {"\xF0\x9F\x98\x80.txt", L"\U0001F600.txt"},
  };
  for (const Case& c : cases) {
    Handle out = open_for_writing(dir.file(c.utf8).c_str());
    ASSERT_NE(out, kNoFile) << c.utf8;
    EXPECT_TRUE(close(out));
    EXPECT_NE(GetFileAttributesW((folder + c.utf16).c_str()), INVALID_FILE_ATTRIBUTES) << c.utf8;
  }
  for (const char* malformed : {"\xFF.txt", "\xC0\xAF.txt", "\xED\xA0.txt", "\xF4\x90\x80\x80.txt"}) {
    EXPECT_EQ(open_for_writing(dir.file(malformed).c_str()), kNoFile) << malformed;
  }
}
#endif

// On Windows its own spellings in any case, and nothing more; elsewhere
// they are names like any other.
TEST(HelpRequest, IsTheSystemsOwnSpelling) {
#ifdef _WIN32
  constexpr bool kWindows = true;
#else
  constexpr bool kWindows = false;
#endif
  for (const char* argument : {"/?", "/h", "/H", "/help", "/HELP", "/Help"}) {
    EXPECT_EQ(asks_for_help(argument), kWindows) << argument;
  }
  for (const char* argument : {"/", "/x", "/hel", "/helpx", "/?x", "//h", "\\h", "-h", "h", "help", ""}) {
    EXPECT_FALSE(asks_for_help(argument)) << argument;
  }
}

TEST(ConsoleWindow, KeptOpenOnlyWhenMadeForThisProgramAloneAndNotRedirected) {
  EXPECT_TRUE(keeps_window_open(1, true, true));     // a double-click
  EXPECT_FALSE(keeps_window_open(2, true, true));    // started from cmd or PowerShell
  EXPECT_FALSE(keeps_window_open(3, true, true));    // from a batch file in a console
  EXPECT_FALSE(keeps_window_open(1, false, true));   // typed input from a file
  EXPECT_FALSE(keeps_window_open(1, true, false));   // output to a file or a pipe
  EXPECT_FALSE(keeps_window_open(0, false, false));  // no console at all
}

#ifdef _WIN32
// The guard holds both code pages at 866 and gives the user's back.
TEST(ConsoleCodePage, HoldsCodePage866AndGivesTheUsersBack) {
  if (GetConsoleOutputCP() == 0) AllocConsole();
  if (GetConsoleOutputCP() == 0) GTEST_SKIP() << "no console to be had";
  ASSERT_TRUE(SetConsoleCP(850) && SetConsoleOutputCP(437));
  {
    ConsoleCodePage guard;
    EXPECT_EQ(GetConsoleCP(), 866u);
    EXPECT_EQ(GetConsoleOutputCP(), 866u);
  }
  EXPECT_EQ(GetConsoleCP(), 850u);
  EXPECT_EQ(GetConsoleOutputCP(), 437u);
}

// museums.exe, built beside this test, declares itself long-path aware to
// the loader, which reads its manifest as it starts the program.
TEST(Manifest, DeclaresTheProgramLongPathAware) {
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), DWORD(self.size())));
  std::wstring program = self.substr(0, self.find_last_of(L"\\/") + 1) + L"museums.exe";
  ACTCTXW context{};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = program.c_str();
  context.lpResourceName = MAKEINTRESOURCEW(1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
  HANDLE manifest = CreateActCtxW(&context);
  ASSERT_NE(manifest, INVALID_HANDLE_VALUE) << "museums.exe has no manifest";
  wchar_t value[16] = {};
  SIZE_T length = 0;
  BOOL found = QueryActCtxSettingsW(0, manifest, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                    L"longPathAware", value, std::size(value), &length);
  ReleaseActCtx(manifest);
  ASSERT_TRUE(found) << "no longPathAware in the manifest";
  EXPECT_EQ(std::wstring(value), L"true");
}
#endif

TEST(LocaleName, SaysUtf8AsLocaleNamesSpellIt) {
  for (const char* name : {"ru_RU.UTF-8", "C.utf8", "en_GB.Utf8@euro", "de_DE.UTF-8@euro"}) {
    EXPECT_TRUE(locale_name_says_utf8(name)) << name;
  }
  for (const char* name : {"", "C", "POSIX", "ru_RU.KOI8-R", "ru_RU", "UTF-8", "ru_RU.UTF-16", "x.utf8x"}) {
    EXPECT_FALSE(locale_name_says_utf8(name)) << name;
  }
}

// The colours at the cursor, without the blink bit: white on blue stays,
// blinking white on blue loses only the blinking.
TEST(ScreenClear, KeepsTheColoursAtTheCursorWithoutBlinking) {
  EXPECT_EQ(screen_clear_attribute(0x1F), 0x1F);
  EXPECT_EQ(screen_clear_attribute(0x9F), 0x1F);
  EXPECT_EQ(screen_clear_attribute(0x07), 0x07);
  EXPECT_EQ(screen_clear_attribute(0xFF), 0x7F);
  EXPECT_EQ(screen_clear_attribute(0x180), 0x100);
}

}  // namespace
}  // namespace platform
