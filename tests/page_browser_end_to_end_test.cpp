// The page of --html as the programs that users open it with take it:
// headless Chromium's DOM and its print to PDF, read back by poppler's
// pdftotext, tidy's check, the layout at a phone's width and at a
// screen's, and a screenshot of the sample's page in the build folder for
// a person to look at. Each needs its program (skipped by hand without it;
// CI installs them); none runs for the Windows program, whose tests run
// no Unix program on its files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/catalogue_folder.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kSource = MUSEUMS_SOURCE_DIR;

std::string source_file(const std::string& name) {
  std::ifstream file(kSource + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string first_line(std::string text) { return text.substr(0, text.find('\n')); }

// Chromium as MUSEUMS_CHROMIUM names it, else as the PATH has it.
std::optional<std::string> chromium() {
  if (const char* named = std::getenv("MUSEUMS_CHROMIUM")) return std::string(named);
  for (const char* name : {"chromium", "chromium-browser"}) {
    if (std::optional<std::string> path = output_of(std::string("command -v ") + name))
      return first_line(*path);
  }
  return std::nullopt;
}

// Headless, with a profile of its own in the scratch folder and nothing
// fetched from the network. Root, as CI runs the tests, has no sandbox:
// Chromium refuses to start one there; a user's run keeps it.
std::string headless(const std::string& browser, const TempDir& dir) {
  std::string command = browser +
                        " --headless --disable-gpu --disable-quic --no-first-run"
                        " --disable-background-networking --disable-component-update --disable-sync"
                        " --user-data-dir=" +
                        dir.file("profile");
  if (geteuid() == 0) command += " --no-sandbox";
  return command;
}

#define NEED_PROGRAM(name, what)                                                            \
  if (windows_program()) GTEST_SKIP() << "the Windows program's tests run no Unix program"; \
  NEED(output_of("command -v " name), name ", " what)

#define NEED_CHROMIUM(browser)                                                              \
  if (windows_program()) GTEST_SKIP() << "the Windows program's tests run no Unix program"; \
  std::optional<std::string> browser = chromium();                                          \
  NEED(browser, "chromium (or MUSEUMS_CHROMIUM), to load the page as users do")

// The page of a catalogue in a scratch folder, as p.html.
void write_page(const TempDir& dir, const std::string& catalogue, const std::string& queries,
                const std::string& name = "k.txt") {
  dir.write(name, catalogue);
  dir.write("poisk.dat", queries);
  RunResult run = run_museums(dir, "", {.arguments = {"--html=p.html", name}});
  ASSERT_TRUE(dir.exists("p.html")) << run.errors;
}

void write_sample_page(const TempDir& dir) {
  write_page(dir, source_file("examples/katalog.txt"), source_file("examples/poisk.dat"), "katalog.txt");
}

// Names that would be markup, quotes, a reference, control bytes and the
// console's pictures, Cyrillic: each cell as Chromium must show it.
const std::string kHostile =
    catalogue_line("<script>x</script>", "<b>&amp;", "\"'\x01\x1B\x7F", "12.5", "</td></tr>") +
    catalogue_line(dos_text("Эрмитаж"), dos_text("ё│═"), "a\tb", "500", dos_text("10-18 ежедневно"));
const char* const kHostileCells = R"([["<script>x</script>", "<b>&amp;", "\"'☺←⌂", "12.5", "</td></tr>"], )"
                                  R"(["Эрмитаж", "ё│═", "a○b", "500", "10-18 ежедневно"]])";

// A catalogue of every byte value, NUL, CR and Ctrl-Z among them, in
// lines of every length around the fixed columns.
std::string every_byte_catalogue(unsigned seed) {
  std::mt19937 random(seed);
  std::string catalogue;
  for (int line = 0; line < 40; ++line) {
    std::size_t length = random() % 120;
    for (std::size_t i = 0; i < length; ++i) catalogue += static_cast<char>(random() % 256);
    catalogue += "\r\n";
  }
  return catalogue;
}

// The body rows of the page's two tables, as Python's HTML parser reads a
// file, and whether it has a script element: JSON from tests/page_cells.py.
std::string cells_of(const std::string& file) {
  return output_of("python3 " + kSource + "/tests/page_cells.py " + file).value_or("");
}

std::string museums_rows(const std::string& cells) {
  std::size_t begin = cells.find("\"museums\": ");
  std::size_t end = cells.find(", \"search\": ");
  return cells.substr(begin + 11, end - begin - 11);
}

// Chromium's DOM of the page holds a row for each record with the cells
// that the page writes, and no script, whatever the catalogue holds.
TEST(PageInChromium, DomHoldsEveryRecordAsWrittenAndNoScript) {
  NEED_CHROMIUM(browser);
  NEED(output_of("command -v python3"), "python3, to read the cells of the page");
  std::vector<std::string> catalogues = {kHostile};
  for (unsigned seed = 1; seed <= 4; ++seed) catalogues.push_back(every_byte_catalogue(seed));
  for (std::size_t i = 0; i < catalogues.size(); ++i) {
    SCOPED_TRACE(i);
    TempDir dir;
    dir.write("k.txt", catalogues[i]);
    dir.write("poisk.dat", "<script>x</script>\r\n\r\nnone\r\n");
    RunResult run = run_museums(dir, "", {.arguments = {"--html=p.html", "k.txt"}});
    ASSERT_TRUE(dir.exists("p.html")) << run.errors;
    ASSERT_TRUE(output_of(headless(*browser, dir) + " --dump-dom file://" + dir.file("p.html") + " > " +
                          dir.file("dom.html")));
    std::string page = cells_of(dir.file("p.html"));
    std::string dom = cells_of(dir.file("dom.html"));
    ASSERT_THAT(page, HasSubstr("\"scripts\": 0"));
    EXPECT_EQ(dom, page);
    std::string rows = museums_rows(dom);
    std::size_t records = std::size_t(std::atoi(run.console.c_str()));  // the count comes first
    std::size_t shown = rows == "[]" ? 0 : 1;
    for (std::size_t at = rows.find("], ["); at != std::string::npos; at = rows.find("], [", at + 1)) ++shown;
    EXPECT_EQ(shown, records);
    if (i == 0) {
      EXPECT_EQ(rows, kHostileCells);
    }
  }
}

// Printed to PDF, every record's text is there to find, its Cyrillic
// intact; a long table has its header again on each page.
TEST(PageInChromium, PrintsEveryRecordWithItsHeaderOnEachPage) {
  NEED_CHROMIUM(browser);
  NEED(output_of("command -v pdftotext"), "pdftotext (poppler-utils), to read the printed page");
  TempDir sample;
  write_sample_page(sample);
  std::string catalogue;
  for (int i = 0; i < 150; ++i) {
    std::string number = std::to_string(1000 + i);
    catalogue +=
        catalogue_line(dos_text("Музей ") + number, "kind " + number, "Street " + number, number, "10-18");
  }
  TempDir many;
  write_page(many, catalogue, "");
  for (const TempDir* dir : {&sample, &many}) {
    ASSERT_TRUE(output_of(headless(*browser, *dir) + " --no-pdf-header-footer --print-to-pdf=" +
                          dir->file("p.pdf") + " file://" + dir->file("p.html")));
    std::optional<std::string> text = output_of("pdftotext -layout " + dir->file("p.pdf") + " -");
    ASSERT_TRUE(text);
    std::size_t pages = 1;
    for (char c : *text) pages += c == '\f' ? 1 : 0;
    if (dir == &sample) {
      for (const char* field : {"Эрмитаж", "живопись", "Дворцовая 2", "10.30-18", "Музей Арктики",
                                "Марата 24а", "99.989998", "10-17 exc. Mon", "Min price: 75.5", "not found"})
        EXPECT_THAT(*text, HasSubstr(field));
      EXPECT_EQ(pages, 2u);  // one page and the form feed after it
    } else {
      for (int i = 0; i < 150; ++i) EXPECT_THAT(*text, HasSubstr("Музей " + std::to_string(1000 + i)));
      std::size_t headers = 0;
      for (std::size_t at = text->find("Название"); at != std::string::npos;
           at = text->find("Название", at + 1))
        ++headers;
      EXPECT_GT(pages, 3u);
      EXPECT_EQ(headers, pages - 1);
    }
  }
}

// tidy finds nothing to say of the page, of the sample or of markup in
// every field.
TEST(PageInTidy, NoErrorNorWarning) {
  NEED_PROGRAM("tidy", "to check the page as HTML");
  TempDir sample;
  write_sample_page(sample);
  TempDir hostile;
  write_page(hostile, kHostile, "<script>x</script>\r\n\r\n");
  for (const TempDir* dir : {&sample, &hostile}) {
    EXPECT_EQ(output_of("tidy -e -q " + dir->file("p.html") + " 2>&1; echo status $?"), "status 0\n");
  }
}

// Laid out at a phone's width, which Chromium takes only through its
// DevTools protocol, and at a screen's, the page is never wider than the
// window: a wide table scrolls in its own box.
TEST(PageInChromium, NoSidewaysScrollAtAPhonesWidthNorAScreens) {
  NEED_CHROMIUM(browser);
  NEED(output_of("command -v python3"), "python3, to speak Chromium's DevTools protocol");
  std::string wide;
  for (int i = 0; i < 5; ++i)
    wide += catalogue_line("Averyveryverylongn", "kindkindkindk", "addressaddress", "12345.678",
                           std::string(79, 'x'));
  TempDir sample;
  write_sample_page(sample);
  TempDir wide_page;
  write_page(wide_page, wide, "Averyveryverylongn\r\n");
  std::string flags = headless(*browser, sample);
  flags = flags.substr(flags.find(' '));
  for (const TempDir* dir : {&sample, &wide_page}) {
    for (int width : {320, 1920}) {
      std::optional<std::string> laid_out =
          output_of("python3 " + kSource + "/tests/page_width.py " + *browser + " " + dir->file("p.html") +
                    " " + std::to_string(width) + flags);
      ASSERT_TRUE(laid_out) << width;
      EXPECT_LE(std::atoi(laid_out->c_str()), width) << *laid_out;
      EXPECT_GT(std::atoi(laid_out->c_str()), width / 2) << *laid_out;
    }
  }
}

// The sample's page as a screen shows it, in the build folder: what the
// README's picture (docs/report.png) is made by.
TEST(PageInChromium, ScreenshotOfTheSample) {
  NEED_CHROMIUM(browser);
  TempDir dir;
  write_sample_page(dir);
  const std::string png = MUSEUMS_BUILD_DIR "/sample.png";
  std::remove(png.c_str());
  ASSERT_TRUE(output_of(headless(*browser, dir) + " --hide-scrollbars --window-size=760,680 --screenshot=" +
                        png + " file://" + dir.file("p.html")));
  std::ifstream file(png, std::ios::binary);
  std::string head(8, '\0');
  file.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1A\n");
}

}  // namespace
}  // namespace testing_support
