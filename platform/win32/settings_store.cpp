// Win32 SettingsStore: REG_SZ values under HKCU\Software\VB and VBA Program Settings (see
// settings_store.h).
#include "platform/win32/settings_store.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/text.h"

namespace tintwell::platform::win32 {
namespace {

constexpr wchar_t kRoot[] = L"Software\\VB and VBA Program Settings\\";

// Attempts at reading a value that keeps growing between the size query and the read.
constexpr int kReadAttempts = 4;

struct Address {
    std::wstring keyPath;
    std::wstring valueName;
};

std::optional<Address> addressOf(std::u16string_view application, std::u16string_view section,
                                 std::u16string_view key) {
    if (application.empty() || section.empty() || key.empty()) {
        return std::nullopt;
    }
    const auto app = toWideName(application);
    const auto sect = toWideName(section);
    const auto name = toWideName(key);
    if (!app || !sect || !name) {
        return std::nullopt;
    }
    return Address{kRoot + *app + L"\\" + *sect, *name};
}

// The REG_SZ value up to its first zero; no value when it is missing, of
// another type or unreadable. RegQueryValueExW does not promise a
// terminating zero, so the buffer keeps one of its own past the room it
// offers the system.
std::optional<std::wstring> readString(HKEY root, const Address& address) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, address.keyPath.c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    const UniqueKey key(opened);
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        DWORD type = REG_NONE;
        DWORD bytes = 0;
        LSTATUS status =
            RegQueryValueExW(key.get(), address.valueName.c_str(), nullptr, &type, nullptr, &bytes);
        if (status != ERROR_SUCCESS || type != REG_SZ) {
            return std::nullopt;
        }
        const std::size_t units = (static_cast<std::size_t>(bytes) + 1) / sizeof(wchar_t);
        std::wstring text(units + 1, L'\0');
        bytes = static_cast<DWORD>(units * sizeof(wchar_t));
        status = RegQueryValueExW(key.get(), address.valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(text.data()), &bytes);
        if (status == ERROR_MORE_DATA) {
            continue;  // it grew since the size was asked
        }
        if (status != ERROR_SUCCESS || type != REG_SZ) {
            return std::nullopt;
        }
        text.resize(bytes / sizeof(wchar_t));  // a half unit at the end is no character
        if (const auto end = text.find(L'\0'); end != std::wstring::npos) {
            text.resize(end);
        }
        return text;
    }
    return std::nullopt;
}

}  // namespace

std::u16string SettingsStore::getSetting(std::u16string_view application,
                                         std::u16string_view section, std::u16string_view key) {
    const auto address = addressOf(application, section, key);
    if (!address) {
        return {};
    }
    return toU16(readString(HKEY_CURRENT_USER, *address).value_or(std::wstring()));
}

bool SettingsStore::saveSetting(std::u16string_view application, std::u16string_view section,
                                std::u16string_view key, std::u16string_view value) {
    const auto address = addressOf(application, section, key);
    // The value with its terminating zero, in bytes.
    const std::wstring data = toWide(value);
    const std::size_t bytes = (data.size() + 1) * sizeof(wchar_t);
    if (!address || bytes > MAXDWORD) {
        return false;
    }
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, address->keyPath.c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &created,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const UniqueKey sectionKey(created);
    return RegSetValueExW(sectionKey.get(), address->valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
}

}  // namespace tintwell::platform::win32
