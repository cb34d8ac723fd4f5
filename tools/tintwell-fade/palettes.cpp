// The palettes shipped with Tintwell, found in the command's palette folders.
#include "tools/tintwell-fade/palettes.h"

#include <algorithm>
#include <set>

#include "tools/tintwell-fade/utf8.h"

namespace tintwell::tools {
namespace {

constexpr std::string_view kExtension = ".fad";

// The palette files' names in a folder, as UTF-8.
std::vector<std::string> PaletteFiles(const std::string& folder, platform::FileStore& files) {
    std::vector<std::string> names;
    const auto wideFolder = DecodeUtf8(folder);
    if (!wideFolder) return names;
    for (const std::u16string& name : files.listFiles(*wideFolder)) {
        std::string text = EncodeUtf8(name);
        if (text.size() > kExtension.size() && text.ends_with(kExtension)) {
            names.push_back(std::move(text));
        }
    }
    return names;
}

}  // namespace

bool IsPath(std::string_view text) {
    return text.find('/') != text.npos || text.find('\\') != text.npos;
}

std::vector<std::string> ListPalettes(const std::vector<std::string>& folders,
                                      platform::FileStore& files) {
    std::set<std::string> names;
    for (const std::string& folder : folders) {
        for (const std::string& file : PaletteFiles(folder, files)) {
            names.insert(file.substr(0, file.size() - kExtension.size()));
        }
    }
    return {names.begin(), names.end()};
}

std::optional<std::string> FindPalette(std::string_view name,
                                       const std::vector<std::string>& folders,
                                       platform::FileStore& files) {
    if (name.empty() || IsPath(name)) return std::nullopt;
    std::string file(name);
    if (!file.ends_with(kExtension)) file += kExtension;
    for (const std::string& folder : folders) {
        const std::vector<std::string> present = PaletteFiles(folder, files);
        if (std::find(present.begin(), present.end(), file) != present.end()) {
            return folder + "/" + file;
        }
    }
    return std::nullopt;
}

}  // namespace tintwell::tools
