// Tests of the trust checks on Tintwell's shared named objects: the security decision on security
// descriptors written as SDDL, the view check, refused names, and the hook's slot and bitness
// rules.
#include "platform/win32/hookdll/shared_table.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <sddl.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/subclass_hook.h"
#include "tests/win32/test_windows.h"

namespace tintwell::platform::win32 {
namespace {

using hookdll::Refusal;

// A user of no real machine: the decision depends on the SIDs it is given alone.
constexpr wchar_t kUser[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";

constexpr DWORD kXp = 0;  // no integrity levels
constexpr DWORD kLow = SECURITY_MANDATORY_LOW_RID;
constexpr DWORD kMedium = SECURITY_MANDATORY_MEDIUM_RID;
constexpr DWORD kHigh = SECURITY_MANDATORY_HIGH_RID;

std::wstring withUser(std::wstring sddl) {
    for (std::size_t at; (at = sddl.find(L"%s")) != std::wstring::npos;) sddl.replace(at, 2, kUser);
    return sddl;
}

struct TrustCase {
    const char* what;
    const wchar_t* sddl;  // %s: the user
    DWORD ownLevel;
    Refusal expected;
};

TEST(Win32SharedTable, TrustsOnlyTheUsersOwnUnlabelledOrLabelledNotBelowTheCaller) {
    const std::vector<TrustCase> cases = {
        {"ours, medium caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;ME)", kMedium, Refusal::kNone},
        {"ours, elevated caller (counted at medium)", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;ME)",
         kHigh, Refusal::kNone},
        {"ours as Windows XP makes it", L"O:%sD:P(A;;GA;;;%s)", kXp, Refusal::kNone},
        {"no label, medium caller (counts as medium)", L"O:%sD:P(A;;GA;;;%s)", kMedium,
         Refusal::kNone},
        {"foreign owner", L"O:BAD:P(A;;GA;;;%s)S:(ML;;NWNR;;;ME)", kMedium, Refusal::kForeignOwner},
        {"foreign owner on XP", L"O:BAD:P(A;;GA;;;%s)", kXp, Refusal::kForeignOwner},
        {"an extra ACE for everyone", L"O:%sD:P(A;;GA;;;%s)(A;;GA;;;WD)S:(ML;;NWNR;;;ME)", kMedium,
         Refusal::kOpenToOthers},
        {"an extra ACE on XP", L"O:%sD:P(A;;GA;;;%s)(A;;GR;;;BA)", kXp, Refusal::kOpenToOthers},
        {"a deny ACE", L"O:%sD:P(D;;GW;;;WD)(A;;GA;;;%s)S:(ML;;NWNR;;;ME)", kMedium,
         Refusal::kOpenToOthers},
        {"an empty DACL", L"O:%sD:PS:(ML;;NWNR;;;ME)", kMedium, Refusal::kOpenToOthers},
        {"a low label, medium caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;LW)", kMedium,
         Refusal::kLowerIntegrity},
        {"a low label, elevated caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;LW)", kHigh,
         Refusal::kLowerIntegrity},
        {"a low label, low caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;LW)", kLow, Refusal::kNone},
        {"a high label, medium caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NW;;;HI)", kMedium,
         Refusal::kNone},
    };
    PSID userSid = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(kUser, &userSid));
    const UniqueLocal userOwner(userSid);
    for (const TrustCase& c : cases) {
        SCOPED_TRACE(c.what);
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
            withUser(c.sddl).c_str(), SDDL_REVISION_1, &descriptor, nullptr));
        const UniqueLocal owner(descriptor);
        EXPECT_EQ(hookdll::trustOf(descriptor, userSid, c.ownLevel), c.expected);
    }

    // No DACL at all lets everyone in (SDDL cannot say it everywhere: built by hand).
    SECURITY_DESCRIPTOR noDacl{};
    ASSERT_TRUE(InitializeSecurityDescriptor(&noDacl, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&noDacl, userSid, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&noDacl, TRUE, nullptr, FALSE));
    EXPECT_EQ(hookdll::trustOf(&noDacl, userSid, kMedium), Refusal::kOpenToOthers);
    EXPECT_EQ(hookdll::trustOf(&noDacl, userSid, kXp), Refusal::kOpenToOthers);
}

TEST(Win32SharedTable, NameFollowsTheLayoutVersion) {
    const hookdll::CurrentUser user;
    wchar_t name[hookdll::kTableNameSize];
    ASSERT_TRUE(hookdll::tableName(user.sid(), name));
    const std::wstring expected = std::wstring(hookdll::kTableNamePrefix) +
                                  std::to_wstring(hookdll::kLayoutVersion) + L"-S-1-";
    EXPECT_EQ(std::wstring(name).substr(0, expected.size()), expected);
}

// A temporary file of 64 KiB, deleted when done.
struct TempFile {
    std::wstring path;
    UniqueKernelHandle handle;
    TempFile() {
        wchar_t folder[MAX_PATH] = {};
        wchar_t file[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"tw", 0, file);
        path = file;
        handle.reset(CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        std::vector<char> bytes(65536, 1);
        DWORD written = 0;
        WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
};

Refusal viewOf(HANDLE mapping, SIZE_T size) {
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    const Refusal refusal = hookdll::viewOfMemory(view, size);
    if (view != nullptr) UnmapViewOfFile(view);
    return refusal;
}

TEST(Win32SharedTable, AcceptsOnlyCommittedSharedMemoryOfTheWholeSize) {
    const UniqueKernelHandle memory(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr));
    EXPECT_EQ(viewOf(memory.get(), sizeof(hookdll::Table)), Refusal::kNone);
    EXPECT_EQ(viewOf(memory.get(), 8192), Refusal::kNotMemory);

    const UniqueKernelHandle reserved(CreateFileMappingW(
        INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_RESERVE, 0, 65536, nullptr));
    EXPECT_EQ(viewOf(reserved.get(), sizeof(hookdll::Table)), Refusal::kNotMemory);

    TempFile file;
    const UniqueKernelHandle ofFile(
        CreateFileMappingW(file.handle.get(), nullptr, PAGE_READWRITE, 0, 0, nullptr));
    ASSERT_TRUE(ofFile);
    EXPECT_EQ(viewOf(ofFile.get(), sizeof(hookdll::Table)), Refusal::kNotMemory);

    void* own = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    EXPECT_EQ(hookdll::viewOfMemory(own, sizeof(hookdll::Table)), Refusal::kNotMemory);
    VirtualFree(own, 0, MEM_RELEASE);
    EXPECT_EQ(hookdll::viewOfMemory(nullptr, 1), Refusal::kNotMemory);
}

// A name of its own for each case, the way the table's name is made.
std::wstring caseName(const wchar_t* what) {
    const hookdll::CurrentUser user;
    wchar_t name[hookdll::kTableNameSize];
    const std::wstring prefix = std::wstring(L"Local\\TintwellTest-") + what + L"-";
    return hookdll::sharedName(prefix.c_str(), user.sid(), name) ? name : L"";
}

// An object made by someone else under the name, with that SDDL (%s: the user).
UniqueKernelHandle squat(const std::wstring& name, const std::wstring& sddl, HANDLE file,
                         DWORD protect = PAGE_READWRITE) {
    const hookdll::CurrentUser user;
    LPWSTR sid = nullptr;
    ConvertSidToStringSidW(user.sid(), &sid);
    std::wstring text = sddl;
    for (std::size_t at; (at = text.find(L"%s")) != std::wstring::npos;) text.replace(at, 2, sid);
    LocalFree(sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor,
                                                         nullptr);
    const UniqueLocal owner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    return UniqueKernelHandle(CreateFileMappingW(
        file, &attributes, protect, 0, file == INVALID_HANDLE_VALUE ? 4096 : 0, name.c_str()));
}

Refusal openBoth(const std::wstring& name, bool create) {
    HANDLE mapping = nullptr;
    void* view = nullptr;
    const Refusal refusal = hookdll::openShared(name.c_str(), 4096, create, mapping, view);
    EXPECT_EQ(mapping == nullptr, refusal != Refusal::kNone);
    hookdll::closeTable(mapping, view);
    return refusal;
}

TEST(Win32SharedTable, OpensItsOwnAndRefusesSquattedNamesWithTheirReason) {
    const std::wstring ours = caseName(L"ours");
    HANDLE mapping = nullptr;
    void* view = nullptr;
    bool existed = true;
    ASSERT_EQ(hookdll::openShared(ours.c_str(), 4096, true, mapping, view, &existed),
              Refusal::kNone);
    EXPECT_FALSE(existed);
    EXPECT_EQ(openBoth(ours, false), Refusal::kNone);  // what the DLL does
    EXPECT_EQ(openBoth(ours, true), Refusal::kNone);   // a second Tintwell
    hookdll::closeTable(mapping, view);

    const std::wstring missing = caseName(L"missing");
    EXPECT_EQ(openBoth(missing, false), Refusal::kCannotMake);

    const std::wstring mutexName = caseName(L"mutex");
    const UniqueKernelHandle mutex(CreateMutexW(nullptr, FALSE, mutexName.c_str()));
    ASSERT_TRUE(mutex);
    EXPECT_EQ(openBoth(mutexName, true), Refusal::kOtherObject);
    EXPECT_EQ(openBoth(mutexName, false), Refusal::kOtherObject);

    const std::wstring eventName = caseName(L"event");
    const UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    EXPECT_EQ(openBoth(eventName, true), Refusal::kOtherObject);

    struct Squat {
        const wchar_t* what;
        const wchar_t* sddl;
        Refusal expected;
    };
    const std::vector<Squat> squats = {
        {L"everyone", L"O:%sD:P(A;;GA;;;%s)(A;;GA;;;WD)", Refusal::kOpenToOthers},
        {L"administrators", L"O:BAD:P(A;;GA;;;%s)", Refusal::kForeignOwner},
        {L"low", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;LW)", Refusal::kLowerIntegrity},
    };
    for (const Squat& s : squats) {
        SCOPED_TRACE(std::string(s.what, s.what + wcslen(s.what)));
        const std::wstring name = caseName(s.what);
        const UniqueKernelHandle held = squat(name, s.sddl, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(held);
        EXPECT_EQ(openBoth(name, true), s.expected);
        EXPECT_EQ(openBoth(name, false), s.expected);
    }

    // The user's own security, but not memory of its own: a file, a reserve-only section.
    TempFile file;
    const std::wstring fileName = caseName(L"file");
    const UniqueKernelHandle ofFile = squat(fileName, L"O:%sD:P(A;;GA;;;%s)", file.handle.get());
    ASSERT_TRUE(ofFile);
    EXPECT_EQ(openBoth(fileName, true), Refusal::kNotMemory);
    EXPECT_EQ(openBoth(fileName, false), Refusal::kNotMemory);
    const std::wstring reserveName = caseName(L"reserve");
    const UniqueKernelHandle reserved = squat(reserveName, L"O:%sD:P(A;;GA;;;%s)",
                                              INVALID_HANDLE_VALUE, PAGE_READWRITE | SEC_RESERVE);
    ASSERT_TRUE(reserved);
    EXPECT_EQ(openBoth(reserveName, true), Refusal::kNotMemory);
}

}  // namespace
}  // namespace tintwell::platform::win32
