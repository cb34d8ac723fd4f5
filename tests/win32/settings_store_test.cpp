// Tests of the Win32 SettingsStore in the test prefix's registry.
#include "platform/win32/settings_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tintwell::platform::win32 {
namespace {

constexpr wchar_t kRoot[] = L"Software\\VB and VBA Program Settings\\";

// A REG_SZ value read straight from the registry; no value when missing or of another type.
std::optional<std::wstring> registryString(const std::wstring& keyPath, const wchar_t* name) {
    wchar_t data[256] = {};
    DWORD bytes = sizeof data;
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, keyPath.c_str(), name, RRF_RT_ANY, &type, data, &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return std::nullopt;
    }
    return std::wstring(data);
}

// An application name of its own, removed with all its sections afterwards.
class Win32SettingsStore : public ::testing::Test {
protected:
    Win32SettingsStore() : application_(L"TintwellTest" + std::to_wstring(GetCurrentProcessId())) {}
    ~Win32SettingsStore() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, (kRoot + application_).c_str());
    }

    std::u16string app() const { return std::u16string(application_.begin(), application_.end()); }

    std::wstring application_;
    SettingsStore store_;
};

TEST_F(Win32SettingsStore, SavedValueIsAStringUnderTheProgramSettingsKeyAndReadsBack) {
    ASSERT_TRUE(store_.saveSetting(app(), u"col", u"col", u"5"));
    EXPECT_EQ(registryString(kRoot + application_ + L"\\col", L"col"), L"5");
    EXPECT_EQ(store_.getSetting(app(), u"col", u"col"), u"5");

    // Replaced, not added; other keys and sections stay apart.
    ASSERT_TRUE(store_.saveSetting(app(), u"col", u"col", u"7"));
    ASSERT_TRUE(store_.saveSetting(app(), u"col", u"other", u"caf\u00E9 \u00B2"));
    ASSERT_TRUE(store_.saveSetting(app(), u"sec2", u"col", u""));
    EXPECT_EQ(store_.getSetting(app(), u"col", u"col"), u"7");
    EXPECT_EQ(store_.getSetting(app(), u"col", u"other"), u"caf\u00E9 \u00B2");
    EXPECT_EQ(registryString(kRoot + application_ + L"\\sec2", L"col"), L"");
}

TEST_F(Win32SettingsStore, ValueWrittenByAnEarlierProgramCarriesOver) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kRoot + application_ + L"\\col").c_str(), 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t value[] = L"6";
    RegSetValueExW(key, L"col", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
    EXPECT_EQ(store_.getSetting(app(), u"col", u"col"), u"6");
}

TEST_F(Win32SettingsStore, ReadsOnlyStringValuesUpToTheirFirstZero) {
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kRoot + application_ + L"\\raw").c_str(), 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    const std::wstring longText(5000, L'x');
    const DWORD number = 5;
    struct Case {
        const char* name;
        DWORD type;
        std::string data;  // the value's bytes as stored
        std::u16string read;
    };
    const auto bytesOf = [](std::wstring_view text) {
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    };
    const std::vector<Case> cases = {
        {"terminated", REG_SZ, bytesOf(std::wstring(L"5\0", 2)), u"5"},
        {"without its terminating zero", REG_SZ, bytesOf(L"57"), u"57"},
        {"a zero inside", REG_SZ,
         bytesOf(std::wstring(L"4\0"
                              L"9\0",
                              4)),
         u"4"},
        {"an odd number of bytes", REG_SZ, bytesOf(L"63").substr(0, 3), u"6"},
        {"empty", REG_SZ, "", u""},
        {"longer than any first guess", REG_SZ, bytesOf(longText),
         std::u16string(longText.begin(), longText.end())},
        {"expandable string", REG_EXPAND_SZ, bytesOf(std::wstring(L"5\0", 2)), u""},
        {"several strings", REG_MULTI_SZ, bytesOf(std::wstring(L"5\0\0", 3)), u""},
        {"number", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number),
         u""},
        {"bytes", REG_BINARY, "5", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(
            RegSetValueExW(created, L"col", 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                           static_cast<DWORD>(c.data.size())),
            ERROR_SUCCESS);
        EXPECT_EQ(store_.getSetting(app(), u"raw", u"col"), c.read);
    }
    RegCloseKey(created);
}

TEST_F(Win32SettingsStore, MissingOrUnaddressableSettingsReadEmpty) {
    ASSERT_TRUE(store_.saveSetting(app(), u"col", u"col", u"3"));
    struct Case {
        const char* name;
        std::u16string application, section, key;
    };
    const std::vector<Case> cases = {
        {"missing application", app() + u"x", u"col", u"col"},
        {"missing section", app(), u"nope", u"col"},
        {"missing key", app(), u"col", u"nope"},
        {"empty key", app(), u"col", u""},
        {"empty section", app(), u"", u"col"},
        {"name with a zero", app(), u"col", std::u16string(u"col\0x", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store_.getSetting(c.application, c.section, c.key), u"");
    }
    EXPECT_FALSE(store_.saveSetting(app(), u"", u"col", u"4"));
    EXPECT_FALSE(store_.saveSetting(app(), u"col", std::u16string(u"col\0x", 5), u"4"));
    EXPECT_EQ(store_.getSetting(app(), u"col", u"col"), u"3");
}

}  // namespace
}  // namespace tintwell::platform::win32
