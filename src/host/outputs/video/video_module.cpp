#include "host/outputs/video/video_module.h"

#include <dlfcn.h>

#include <system_error>

namespace vemko::host {

namespace {

// The program's own file, as the kernel knows it: not its name on the command line, which a
// caller chooses.
std::filesystem::path this_program() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

struct Loaded {
  const VemkoVideoModule* module = nullptr;
  std::string error;
};

Loaded load(const std::filesystem::path& program) {
  const std::string advice = ": videos cannot be recorded (the vemko-video package holds it)";
  if (program.empty()) return {nullptr, "the program cannot find its own file" + advice};
  const std::vector<std::filesystem::path> places = video_module_places(program);
  for (const auto& place : places) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(place, ec)) continue;
    // Always by its whole path, so that the loader's own search plays no part.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      return {nullptr, "the video module " + place.string() + " cannot be loaded (" +
                           (why ? why : "unknown") + ")" + advice};
    }
    const auto entry =
        reinterpret_cast<VemkoVideoModuleEntry>(dlsym(handle, VEMKO_VIDEO_MODULE_ENTRY));
    const VemkoVideoModule* module = entry ? entry() : nullptr;
    if (module == nullptr || module->abi_version != kVemkoVideoAbiVersion) {
      // Another build's module: nothing of it is called, and it stays loaded, harmless.
      return {nullptr, "the video module " + place.string() + " is of another version (" +
                           (module ? std::to_string(module->abi_version) : std::string("none")) +
                           ", this program takes " + std::to_string(kVemkoVideoAbiVersion) + ")" +
                           advice};
    }
    return {module, ""};
  }
  std::string looked;
  for (const auto& place : places) looked += (looked.empty() ? "" : " nor ") + place.string();
  return {nullptr, "there is no video module (" + looked + ")" + advice};
}

}  // namespace

std::vector<std::filesystem::path> video_module_places(const std::filesystem::path& program) {
  const std::filesystem::path folder = program.parent_path();
  return {folder / kVideoModuleName,
          (folder / VEMKO_VIDEO_MODULE_FROM_BIN / kVideoModuleName).lexically_normal()};
}

const VemkoVideoModule* video_module(std::string& error) {
  static const Loaded loaded = load(this_program());
  if (!loaded.module) error = loaded.error;
  return loaded.module;
}

}  // namespace vemko::host
