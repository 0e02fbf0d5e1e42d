/*
 * Answers what needs no catalogue read: the help, the version and a command line that makes no
 * sense. The texts are constants in English, marked with N_ where they are to be translated, and
 * are looked up with _() only when they are written. answer_option() reports whether its text was
 * written, and written_or_failed() turns such a report into a message and an exit status. In the
 * program's main path both answers are given before platform::adopt_user_locale() is called, so
 * they must not count on it.
 */
#include "program/options.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/file_names.h"
#include "platform/i18n.h"

namespace catalogue {
namespace {

#ifndef MUSEUMS_VERSION
#error "the build gives MUSEUMS_VERSION"
#endif

// The version and the copyright line stay as they are in every language,
// as the holder's name is; the licence's lines are said in the user's.
constexpr char kVersion[] = "museums " MUSEUMS_VERSION
                            "\n"
                            "Copyright (C) 2026 The museums developers\n";
// N_ must leave the literal as it is, because a char array can be initialised from nothing else;
// answer_option() translates it.
constexpr char kLicence[] =
    N_("License MIT (Expat): <https://opensource.org/licenses/MIT>.\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law.\n");

// The help a paragraph at a time, so that a change to one leaves the
// translations of the others in use.
constexpr const char* kHelp[] = {
    N_("Usage: museums [-f SET] [-t SET] [-o FILE] [-q FILE] [CATALOGUE]\n"
       "  or:  museums --check [-f SET] CATALOGUE...\n"
       "  or:  museums --check -q FILE [CATALOGUE]\n"
       "  or:  museums --export=FORMAT [-f SET] [-o FILE] CATALOGUE\n"
       "  or:  museums --import=csv [-f SET] [-o FILE] CSV\n"),
    N_("Turns a fixed-column museum catalogue into a framed report and answers\n"
       "name queries against it, as the old DOS catalogue program did.\n"),
    "\n",
    N_("Without CATALOGUE it asks for the catalogue's name (at most 14\n"
       "characters). It reads the catalogue (one museum per line, code page 866),\n"
       "echoes every record, and writes the report to res.cpp in the current\n"
       "directory; then it answers each name in poisk.dat, in the same report.\n"
       "With CATALOGUE it reads that file instead, with no prompt and no screen\n"
       "clear, and writes the same. A file named - is standard input.\n"),
    "\n",
    N_("  -o, --report=FILE     write the report to FILE instead of res.cpp\n"
       "  -q, --queries=FILE    read the names to look up from FILE instead of\n"
       "                          poisk.dat\n"
       "  -f, --from-code=SET   read the catalogue and the names in SET: cp866\n"
       "                          (the default), utf-8, cp1251 or koi8-r\n"
       "      --names-code=SET  read the names in SET, the catalogue in that of -f\n"
       "  -t, --to-code=SET     write the report, and console output that is no\n"
       "                          terminal, in SET: cp866 (the default) or utf-8\n"
       "  -i, --ignore-case     answer each name with every museum whose name\n"
       "                          equals it ignoring case\n"),
    N_("      --html=FILE       write the report's content to FILE too, as an\n"
       "                          HTML page (UTF-8) to look at and print\n"),
    N_("      --check           read each CATALOGUE as a run would and report, as\n"
       "                          FILE:LINE: message, every line that a run would\n"
       "                          misread; write no report\n"
       "      --export=FORMAT   write the records as the run reads them, as csv\n"
       "                          or json (UTF-8), or xlsx (a workbook), to\n"
       "                          standard output or -o FILE\n"
       "      --import=FORMAT   make a catalogue (code page 866) from a CSV with\n"
       "                          the columns name,kind,address,price,hours,\n"
       "                          or from an xlsx workbook's first sheet\n"
       "  -h, --help            show this help and end\n"
       "      --version         show the version and end\n"),
    "\n",
    N_("Examples:\n"
       "  museums -f utf-8 new.txt              the report of a UTF-8 catalogue\n"
       "  museums -t utf-8 katalog.txt          the report in UTF-8\n"
       "  museums --export=csv -o k.csv katalog.txt\n"
       "  museums --import=csv -o katalog.txt k.csv\n"),
    "\n",
    N_("Exit status: 0 after a complete run; 1 when a file could not be opened,\n"
       "read or written, with a message on the console; 2 for a wrong command\n"
       "line. With --check: 0 when nothing was found, 1 when something was;\n"
       "with --export: 1 also when --check would find something.\n"),
    "\n",
    N_("See the manual (man museums; museums.html in the Windows zip) for the\n"
       "files, the messages and the terminal.\n"),
};

// Joins the paragraphs in the order of the table, which is the order on the screen.
std::string help_text() {
  std::string help;
  // Each paragraph is looked up by itself, with exactly the text that N_ marked. The bare "\n"
  // entries are the blank lines between sections; they are not marked, but pass through _() like
  // the rest.
  for (const char* paragraph : kHelp) help += _(paragraph);
  return help;
}

}  // namespace

// Complains only on failure, and gives 1, not the 2 of a wrong command line. A caller that already
// knows its output failed passes false, as the check does.
ExitStatus written_or_failed(bool written) {
  if (written) return kDone;
  console::complain(_("write error"));
  return kFailed;
}

// Every mode but help gives the version, so the caller must pass only help or version. A failed
// write is returned and not complained of here, which leaves the one message to
// written_or_failed().
bool answer_option(Mode mode) {
  if (mode == Mode::help) return console::write_plain(console::shown_name(help_text()));
  // Only the licence is translated and passed through shown_name(); kVersion goes out as it
  // stands. Both go in a single write, so one result covers them.
  return console::write_plain(kVersion + console::shown_name(_(kLicence)));
}

// Writes two lines, the message and then the hint about --help. It returns nothing, as the status
// is kUsageError whether or not they could be written.
void answer_usage_error(const UsageError& error) {
  // The parts are put in as they were given, in the system's name form, as
  // the translation is.
  std::vector<std::string_view> parts(error.parts.begin(), error.parts.end());
  // The pattern is translated before it is filled, since the lookup needs the text as marked:
  // "extra operand '%s'" is looked up, and then "b" is put in its place.
  console::complain(platform::filled(_(error.pattern), parts));
  // The line's end is added after the translation, so translators need not keep it. Standard error
  // is named so that the hint stays out of output sent to a file or a pipe.
  console::write_plain(console::shown_name(_("Try 'museums --help' for more information.")) + "\n",
                       platform::standard_error());
}

}  // namespace catalogue
