/*
 * Reads the settings file, combines it with the command line and writes a file of defaults, all
 * from the option table of command_line.h. parse_start_options parses the arguments once to learn
 * which file to read, has take_settings put that file into fresh options, then parses the
 * arguments again over them. take_settings checks the whole text before it changes the caller's
 * options, using the same take functions as the command line. write_default_settings saves
 * default_settings_text, but only as a new file.
 */
#include "host/options/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <vector>

#include "host/text/name_value_text.h"
#include "host/text/nearest_name.h"
#include "media/printable_text.h"

namespace vemko::host {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileWidth = 79;

std::string in_quotes(std::string_view text) { return "'" + media::printable_text(text) + "'"; }

// The option a line names: a long option's name without its dashes.
const CommandLineOption* option_named(std::string_view name) {
  const auto options = command_line_options();
  const auto found = std::find_if(options.begin(), options.end(), [name](const auto& option) {
    // Only long names are compared, so h does not find --help.
    return option.name.substr(2) == name;
  });
  return found == options.end() ? nullptr : &*found;
}

// Why the line cannot be taken; empty when it can. `scratch` takes a value to check it.
std::string line_problem(const NameValueLine& line, HostOptions& scratch) {
  const CommandLineOption* option = option_named(line.name);
  if (option == nullptr) {
    std::vector<std::string_view> names;
    // Only names the file may hold are offered, so the hint never leads to the refusal below.
    for (const CommandLineOption& known : command_line_options())
      if (known.in_settings_file == InSettingsFile::kYes) names.push_back(known.name.substr(2));
    const auto near = nearest_name(line.name, names);
    return "unknown setting " + in_quotes(line.name) +
           (near ? " (did you mean " + std::string(*near) + "?)" : std::string());
  }
  if (option->in_settings_file == InSettingsFile::kNo)
    return line.name + " is not a setting: give " + std::string(option->name) +
           " on the command line";
  // An empty value asks for the program's default, so there is nothing to check.
  if (line.value.empty()) return {};
  if (option->argument.empty()) {
    if (line.value == "true" || line.value == "false") return {};
    return line.name + " takes true or false, not " + in_quotes(line.value);
  }
  return option->take(scratch, line.value);
}

}  // namespace

std::string take_settings(std::string_view text, const std::string& file_name,
                          HostOptions& options) {
  const auto at = [&file_name](int line_number) {
    return media::printable_text(file_name) + ":" + std::to_string(line_number) + ": ";
  };
  const NameValueText parsed = parse_name_value_text(text);
  // Every line is checked, a replaced one too: a mistake in the file is said wherever it is.
  HostOptions scratch;
  // The pointers lead into parsed.lines, which does not change from here on. Later lines overwrite
  // earlier ones, leaving the last of each name.
  std::map<std::string, const NameValueLine*> last_line;
  for (const NameValueLine& line : parsed.lines) {
    if (std::string problem = line_problem(line, scratch); !problem.empty())
      return at(line.line_number) + problem;
    last_line[line.name] = &line;
  }
  // Comes after the loop, so a problem in the lines that did parse is reported first.
  if (parsed.bad_line_number != 0) return at(parsed.bad_line_number) + parsed.reason;

  for (const NameValueLine& line : parsed.lines) {
    // Of scale = 2 and a later scale = 3 only the second is applied. If the later one is empty,
    // neither is, and the default stands.
    if (last_line[line.name] != &line || line.value.empty()) continue;
    // The check above has turned unknown names away, so the pointer is not null. It has also tried
    // each value on scratch, which is why take's answer is not looked at below.
    const CommandLineOption& option = *option_named(line.name);
    if (!option.argument.empty()) {
      option.take(options, line.value);
    } else if (line.value == "true") {
      option.take(options, {});
    }
    // A flag set to false is chosen too: the file says the window is not to start full screen.
    options.chosen.insert(line.name);
  }
  return {};
}

std::string default_settings_text() {
  std::string text = wrapped_text(
      "# ", "# ",
      "Vemko's settings, read at every start before the command line, which wins. One name "
      "= value a line, the name an option's without its dashes; a flag takes true or false, "
      "and an empty value leaves the program's default. A line that begins with # is a "
      "comment: each setting below is one, at its default.",
      kFileWidth);
  for (const CommandLineOption& option : command_line_options()) {
    if (option.in_settings_file == InSettingsFile::kNo) continue;
    text += "\n" + wrapped_text("# ", "# ", option.help, kFileWidth);
    text += "# " + std::string(option.name.substr(2)) + " =";
    // A flag's row has no default_value, so its false is supplied here. Where the program chooses
    // the default the line ends at the equals sign, as in "# scale =".
    const std::string_view value = option.argument.empty() ? "false" : option.default_value;
    if (!value.empty()) text += " " + std::string(value);
    text += "\n";
  }
  return text;
}

StartOptions parse_start_options(const std::vector<std::string>& arguments,
                                 const std::optional<std::filesystem::path>& usual_file) {
  ParsedCommandLine given = parse_command_line(arguments);
  // The last field is true when the arguments themselves are at fault, and false for a bad
  // settings file or clashing keys.
  if (!given.error.empty()) return {std::move(given.options), std::move(given.error), true};
  if (given.options.config && given.options.no_config)
    return {std::move(given.options), "--config and --no-config do not go together", true};
  // Returns before any file is opened, so --help still works when the settings file has a mistake
  // in it.
  if (given.options.help || given.options.version || given.options.write_config)
    return {std::move(given.options), {}, false};

  HostOptions settings;
  const std::optional<fs::path> file = given.options.no_config ? std::nullopt
                                       : given.options.config  ? given.options.config
                                                               : usual_file;
  std::error_code ec;
  // The usual file may be missing: then there are no settings. The file --config names must be
  // there.
  if (file && (given.options.config || fs::exists(fs::status(*file, ec)))) {
    std::ifstream in(*file, std::ios::binary);
    // On Linux a directory can be opened for reading without an error, so it needs a test of its
    // own.
    if (!in || fs::is_directory(*file, ec)) {
      return {std::move(given.options),
              "cannot read the settings file " + media::printable_text(file->string()), false};
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    if (std::string error = take_settings(text, file->string(), settings); !error.empty())
      return {std::move(given.options), std::move(error), false};
  }
  // A full second parse, so the rules between options see the file's values too: headless = true
  // in the file clashes with --record here.
  ParsedCommandLine over = parse_command_line(arguments, std::move(settings));
  const bool bad = !over.error.empty();
  if (!bad) {
    // One key doing two of the window's actions would do only one of them: said at the start.
    if (std::string clash = window_keys_clash(over.options.window_keys); !clash.empty())
      return {std::move(over.options), "two of the window's keys are the same: " + clash, false};
  }
  return {std::move(over.options), std::move(over.error), bad};
}

WrittenSettings write_default_settings(const std::filesystem::path& file) {
  const std::string name = media::printable_text(file.string());
  std::error_code ec;
  // symlink_status does not follow a link, so even one that leads nowhere counts as there.
  if (fs::exists(fs::symlink_status(file, ec)))
    return {"the settings file " + name + " is there already; it stays as it is", 2};
  // ec is not looked at: if the folder could not be made, the fopen below fails and gives the
  // reason.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // "x": made here or not at all, even when another program makes the file meanwhile.
  std::FILE* out = std::fopen(file.c_str(), "wx");
  if (out == nullptr)
    return {"cannot write the settings file " + name + " (" + std::strerror(errno) + ")", 2};
  const std::string text = default_settings_text();
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Saved now because fclose may change errno. The file is closed even after a short write, and a
  // failed close counts too, since buffered text may only be written out then.
  const int write_errno = errno;
  if (std::fclose(out) != 0 || !written) {
    const int error = written ? errno : write_errno;
    return {"cannot write the settings file " + name + " (" + std::strerror(error) + ")", 2};
  }
  return {"settings written to " + name, 0};
}

}  // namespace vemko::host
