// The palettes shipped with Tintwell, found in the command's palette folders.
#include "tools/tintwell-fade/palettes.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace tintwell::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".fad";

// Paths from and to the command's UTF-8 text, on every system.
fs::path PathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string TextOf(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool IsPaletteFile(const fs::directory_entry& entry) {
    std::error_code ec;
    return entry.is_regular_file(ec) && entry.path().extension() == PathOf(kExtension);
}

}  // namespace

bool IsPath(std::string_view text) {
    return text.find('/') != text.npos || text.find('\\') != text.npos;
}

std::vector<std::string> ListPalettes(const std::vector<std::string>& folders) {
    std::set<std::string> names;
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (fs::directory_iterator it(PathOf(folder), ec), end; !ec && it != end;
             it.increment(ec)) {
            if (IsPaletteFile(*it)) names.insert(TextOf(it->path().stem()));
        }
    }
    return {names.begin(), names.end()};
}

std::optional<std::string> FindPalette(std::string_view name,
                                       const std::vector<std::string>& folders) {
    if (name.empty() || IsPath(name) || name == "." || name == "..") return std::nullopt;
    std::string file(name);
    if (!file.ends_with(kExtension)) file += kExtension;
    for (const std::string& folder : folders) {
        const fs::path candidate = PathOf(folder) / PathOf(file);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return TextOf(candidate);
    }
    return std::nullopt;
}

}  // namespace tintwell::tools
