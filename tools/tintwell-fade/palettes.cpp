// The command's palettes: the shipped ones in its palette folders, and palette files read and
// written (see palettes.h).
#include "tools/tintwell-fade/palettes.h"

#include <algorithm>
#include <set>

#include "palette/palette_format.h"
#include "platform/std/utf8.h"

namespace tintwell::tools {
namespace {

using platform::stdlib::decodeUtf8;
using platform::stdlib::encodeUtf8;

constexpr std::string_view kExtension = ".fad";

// The palette files' names in a folder, as UTF-8.
std::vector<std::string> PaletteFiles(const std::string& folder, platform::FileStore& files) {
    std::vector<std::string> names;
    const auto wideFolder = decodeUtf8(folder);
    if (!wideFolder) return names;
    for (const std::u16string& name : files.listFiles(*wideFolder)) {
        std::string text = encodeUtf8(name);
        if (text.size() > kExtension.size() && text.ends_with(kExtension)) {
            names.push_back(std::move(text));
        }
    }
    return names;
}

std::string ReasonText(const std::error_code& reason) {
    // The file stores refuse devices, pipes and the like with this reason.
    if (reason == std::errc::operation_not_supported) return "not a regular file";
    return reason.message();
}

// "cannot read 'FILE': reason" for a palette file that failed.
std::string FileProblem(std::string_view verb, std::string_view path,
                        const std::optional<platform::FileError>& error) {
    std::string text = "cannot " + std::string(verb) + " '" + std::string(path) + "'";
    if (error && error->reason) text += ": " + ReasonText(error->reason);
    return text;
}

// What value n (1..25) of a palette file holds, for the user.
std::string ValueName(std::size_t n) {
    if (n == palette::kCountSlot) return "the colour count";
    static constexpr std::string_view kComponents[] = {"red", "green", "blue"};
    return "the " + std::string(kComponents[(n - 1) % 3]) + " of colour " +
           std::to_string((n - 1) / 3 + 1);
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

std::optional<std::string> PaletteFileDamage(std::string_view bytes) {
    palette::PaletteRecord record = palette::InitialRecord();
    const std::size_t lines = palette::SplitIntoSlots(palette::ReadItems(bytes), record);
    const auto first = record.begin(),
               reached = record.begin() + static_cast<std::ptrdiff_t>(lines);
    if (std::none_of(first, reached, [](const std::string& slot) {
            return palette::SlotValue(slot).has_value();
        })) {
        return "it is not a palette file: no colour or count could be read from it";
    }
    if (lines < palette::kSlotCount) {
        return "it is a damaged palette file: it ends after " + std::to_string(lines) + " of its " +
               std::to_string(palette::kSlotCount) + " values";
    }
    for (std::size_t n = 1; n <= palette::kSlotCount; ++n) {
        const std::string what =
            "it is a damaged palette file: value " + std::to_string(n) + " (" + ValueName(n) + ")";
        const auto value = palette::SlotValue(record[n - 1]);
        if (!value) return what + " is not a number";
        const bool count = n == palette::kCountSlot;
        const int low = count ? 2 : 0, high = count ? 8 : 255;
        if (*value < low || *value > high) {
            return what + " is " + std::to_string(*value) + ", not " + std::to_string(low) +
                   " to " + std::to_string(high);
        }
    }
    return std::nullopt;
}

std::variant<palette::Palette, PaletteProblem> LoadPalette(const std::string& nameOrPath,
                                                           const std::vector<std::string>& folders,
                                                           platform::FileStore& files) {
    std::string path = nameOrPath;
    std::optional<platform::FileError> error;
    auto widePath = decodeUtf8(path);
    if (widePath && !widePath->empty()) {
        auto content = files.readPrefix(*widePath, palette::kMaxReadBytes);
        // Kept: a file named without a folder is first looked for where the
        // user is, as it always was; only then among the shipped palettes.
        if (std::holds_alternative<platform::FileError>(content) && !IsPath(nameOrPath)) {
            if (const auto shipped = FindPalette(nameOrPath, folders, files)) {
                path = *shipped;
                widePath = decodeUtf8(path);
                content = files.readPrefix(*widePath, palette::kMaxReadBytes);
            }
        }
        if (const auto* bytes = std::get_if<std::string>(&content)) {
            if (const auto damage = PaletteFileDamage(*bytes)) {
                return PaletteProblem{"cannot use '" + path + "': " + *damage};
            }
            return palette::ReadPaletteFile(*bytes).palette;
        }
        error = std::get<platform::FileError>(std::move(content));
    }
    std::string problem = FileProblem("read", path, error);
    if (!IsPath(nameOrPath) && error && error->reason == std::errc::no_such_file_or_directory) {
        problem += " (no such file, and no palette of that name: see --list-palettes)";
    }
    return PaletteProblem{problem};
}

std::optional<PaletteProblem> SavePalette(const std::string& path, const palette::Palette& palette,
                                          platform::FileStore& files) {
    const auto widePath = decodeUtf8(path);
    if (!widePath || widePath->empty()) return PaletteProblem{FileProblem("write", path, {})};
    if (const auto error = files.writeWhole(*widePath, palette::PaletteFileBytes(palette))) {
        return PaletteProblem{FileProblem("write", path, error)};
    }
    return std::nullopt;
}

}  // namespace tintwell::tools
