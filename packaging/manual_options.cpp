// vemko-manual-options OUT: the game's options as the manual's option list, in man(7) markup, one
// tagged paragraph an option.
//
// Built with the game and run at build time on the program's own option table, the one --help is
// printed from, so the manual lists the options the program takes, in the same words.

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "host/options/command_line.h"

namespace {

// Text as roff prints it: a backslash is \e and a dash \- (the minus sign an option is typed
// with, not a hyphen), and a line that would begin with a control character begins with \&.
std::string roff_text(std::string_view text) {
  std::string out;
  if (!text.empty() && (text[0] == '.' || text[0] == '\'')) out += "\\&";
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// A manual writes an option's value in lower-case italics: --root dir.
std::string lower_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The help, "the game's directory (...)", as the manual's sentence: "The game's directory (...)."
std::string sentence(std::string_view help) {
  std::string out(help);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out + ".";
}

// The roff text with each mention of the value's name (FILE, N), a word of its own, in the
// manual's italics.
std::string with_value_in_italics(std::string text, std::string_view argument) {
  if (argument.empty()) return text;
  const auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  const std::string italics = "\\fI" + lower_case(argument) + "\\fR";
  for (std::size_t at = text.find(argument); at != std::string::npos;
       at = text.find(argument, at)) {
    const std::size_t end = at + argument.size();
    if ((at > 0 && is_word(text[at - 1])) || (end < text.size() && is_word(text[end]))) {
      at = end;
      continue;
    }
    text.replace(at, argument.size(), italics);
    at += italics.size();
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vemko-manual-options OUT\n", stderr);
    return 2;
  }
  std::string list;
  for (const auto& option : vemko::host::command_line_options()) {
    list += ".TP\n";
    if (option.argument.empty() && !option.short_name.empty()) {
      list += ".BR " + roff_text(option.short_name) + " \", \" " + roff_text(option.name) + "\n";
    } else if (option.argument.empty()) {
      list += ".B " + roff_text(option.name) + "\n";
    } else {
      list += ".BI " + roff_text(option.name) + " \" " + roff_text(lower_case(option.argument)) +
              "\"\n";
    }
    list += with_value_in_italics(roff_text(sentence(option.help)), option.argument) + "\n";
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << list;
  out.close();
  if (!out) {
    std::fprintf(stderr, "vemko-manual-options: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
