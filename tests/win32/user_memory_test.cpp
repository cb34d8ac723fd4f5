// Tests of the shared memory only the user may open: the security decision on security
// descriptors written as SDDL, the label Tintwell makes objects with, the view check, refused
// names, and the names of the hook table and its answers.
#include "platform/win32/user_memory.h"

#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/hookdll/hook_table.h"
#include "platform/win32/scoped_handles.h"
#include "tests/win32/test_windows.h"

namespace tintwell::platform::win32 {
namespace {

using platform::Refusal;

// A user of no real machine: the decision depends on the SIDs it is given alone.
constexpr wchar_t kUser[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";

constexpr DWORD kXp = 0;  // no integrity levels
constexpr DWORD kLow = SECURITY_MANDATORY_LOW_RID;
constexpr DWORD kMedium = SECURITY_MANDATORY_MEDIUM_RID;
constexpr DWORD kHigh = SECURITY_MANDATORY_HIGH_RID;
constexpr DWORD kSystem = SECURITY_MANDATORY_SYSTEM_RID;

std::wstring withUser(std::wstring sddl) {
    for (std::size_t at; (at = sddl.find(L"%s")) != std::wstring::npos;) sddl.replace(at, 2, kUser);
    return sddl;
}

struct TrustCase {
    const char* what;
    const wchar_t* sddl;  // %s: the user
    DWORD ownLevel;
    Refusal expected;
    DWORD level = 0;  // the level the check reports when trusted
};

TEST(Win32UserMemory, TrustsOnlyTheUsersOwnUnlabelledOrLabelledNotBelowTheCaller) {
    const std::vector<TrustCase> cases = {
        {"ours, medium caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;ME)", kMedium, Refusal::kNone,
         kMedium},
        {"a medium label, elevated caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;ME)", kHigh,
         Refusal::kLowerIntegrity},
        {"a high label, elevated caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;HI)", kHigh,
         Refusal::kNone, kHigh},
        {"a high label others may read, elevated caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NW;;;HI)",
         kHigh, Refusal::kNone, kHigh},
        {"a system label, elevated caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;SI)", kHigh,
         Refusal::kNone, kSystem},
        {"a high label that lets lower levels write, elevated caller",
         L"O:%sD:P(A;;GA;;;%s)S:(ML;;NR;;;HI)", kHigh, Refusal::kLowerIntegrity},
        {"a high label only for children, elevated caller",
         L"O:%sD:P(A;;GA;;;%s)S:(ML;OIIO;NWNR;;;HI)", kHigh, Refusal::kLowerIntegrity},
        {"a high label only for children before a medium one, medium caller",
         L"O:%sD:P(A;;GA;;;%s)S:(ML;OIIO;NWNR;;;HI)(ML;;NWNR;;;ME)", kMedium, Refusal::kNone,
         kMedium},
        {"a high label only for children before a medium one, elevated caller",
         L"O:%sD:P(A;;GA;;;%s)S:(ML;OIIO;NWNR;;;HI)(ML;;NWNR;;;ME)", kHigh,
         Refusal::kLowerIntegrity},
        {"two labels", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;HI)(ML;;NWNR;;;ME)", kMedium,
         Refusal::kLabelUnclear},
        {"no label, elevated caller (counts as medium)", L"O:%sD:P(A;;GA;;;%s)", kHigh,
         Refusal::kLowerIntegrity},
        {"ours as Windows XP makes it", L"O:%sD:P(A;;GA;;;%s)", kXp, Refusal::kNone},
        {"no label, medium caller (counts as medium)", L"O:%sD:P(A;;GA;;;%s)", kMedium,
         Refusal::kNone, kMedium},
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
        {"a low label, low caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;LW)", kLow, Refusal::kNone,
         kLow},
        {"a high label, medium caller", L"O:%sD:P(A;;GA;;;%s)S:(ML;;NW;;;HI)", kMedium,
         Refusal::kNone, kHigh},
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
        DWORD level = 1;
        EXPECT_EQ(trustOf(descriptor, userSid, c.ownLevel, &level), c.expected);
        if (c.expected == Refusal::kNone) {
            EXPECT_EQ(level, c.level);
        }
    }

    // No DACL at all lets everyone in (SDDL cannot say it everywhere: built by hand).
    SECURITY_DESCRIPTOR noDacl{};
    ASSERT_TRUE(InitializeSecurityDescriptor(&noDacl, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&noDacl, userSid, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&noDacl, TRUE, nullptr, FALSE));
    EXPECT_EQ(trustOf(&noDacl, userSid, kMedium), Refusal::kOpenToOthers);
    EXPECT_EQ(trustOf(&noDacl, userSid, kXp), Refusal::kOpenToOthers);
}

TEST(Win32UserMemory, TheHookTablesNamesFollowTheLayoutVersion) {
    const CurrentUser user;
    wchar_t name[kSharedNameSize];
    ASSERT_TRUE(hookdll::tableName(user.sid(), name));
    const std::wstring table = std::wstring(hookdll::kTableNamePrefix) +
                               std::to_wstring(hookdll::kLayoutVersion) + L"-S-1-";
    EXPECT_EQ(std::wstring(name).substr(0, table.size()), table);

    ASSERT_TRUE(
        hookdll::answerName(user.sid(), 15, 0x1234, FILETIME{0x89ABCDEF, 0x01D2A3B4}, name));
    const std::wstring answer = std::wstring(hookdll::kAnswerNamePrefix) +
                                std::to_wstring(hookdll::kLayoutVersion) +
                                L"-15-4660-01D2A3B489ABCDEF-S-1-";
    EXPECT_EQ(std::wstring(name).substr(0, answer.size()), answer);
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
    const Refusal refusal = viewOfMemory(view, size);
    if (view != nullptr) UnmapViewOfFile(view);
    return refusal;
}

TEST(Win32UserMemory, AcceptsOnlyCommittedSharedMemoryOfTheWholeSize) {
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
    EXPECT_EQ(viewOfMemory(own, sizeof(hookdll::Table)), Refusal::kNotMemory);
    VirtualFree(own, 0, MEM_RELEASE);
    EXPECT_EQ(viewOfMemory(nullptr, 1), Refusal::kNotMemory);
}

// A name of its own for each case, the way the table's name is made.
std::wstring caseName(const wchar_t* what) {
    const CurrentUser user;
    wchar_t name[kSharedNameSize];
    const std::wstring prefix = std::wstring(L"Local\\TintwellTest-") + what + L"-";
    return sharedName(prefix.c_str(), user.sid(), name) ? name : L"";
}

// An object made by someone else under the name, with that SDDL (%s: the user).
UniqueKernelHandle squat(const std::wstring& name, const std::wstring& sddl, HANDLE file,
                         DWORD protect = PAGE_READWRITE) {
    const CurrentUser user;
    LPWSTR sid = nullptr;
    ConvertSidToStringSidW(user.sid(), &sid);
    std::wstring text = sddl;
    for (std::size_t at; (at = text.find(L"%s")) != std::wstring::npos;) text.replace(at, 2, sid);
    LocalFree(sid);
    // %l: a label at this process's own level, as Tintwell makes its objects.
    const std::wstring label =
        L"S:(ML;;NWNR;;;S-1-16-" + std::to_wstring(ownIntegrityLevel()) + L")";
    for (std::size_t at; (at = text.find(L"%l")) != std::wstring::npos;) text.replace(at, 2, label);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor,
                                                         nullptr);
    const UniqueLocal owner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    return UniqueKernelHandle(CreateFileMappingW(
        file, &attributes, protect, 0, file == INVALID_HANDLE_VALUE ? 4096 : 0, name.c_str()));
}

Refusal openBoth(const std::wstring& name, bool create) {
    SharedMemory memory;
    const Refusal refusal = create ? createShared(name.c_str(), 4096, LowerLevels::kShut, memory)
                                   : openShared(name.c_str(), 4096, memory);
    EXPECT_EQ(memory.mapping == nullptr, refusal != Refusal::kNone);
    EXPECT_EQ(memory.writable, create && refusal == Refusal::kNone);
    closeShared(memory);
    return refusal;
}

TEST(Win32UserMemory, OpensItsOwnAndRefusesSquattedNamesWithTheirReason) {
    const std::wstring ours = caseName(L"ours");
    ScopedSharedMemory made;
    ASSERT_EQ(createShared(ours.c_str(), 4096, LowerLevels::kShut, made.memory), Refusal::kNone);
    EXPECT_FALSE(made.memory.existed);
    EXPECT_TRUE(made.memory.writable);
    EXPECT_EQ(made.memory.level, ownIntegrityLevel());
    EXPECT_EQ(openBoth(ours, false), Refusal::kNone);  // what the DLL does
    EXPECT_EQ(openBoth(ours, true), Refusal::kNone);   // a second Tintwell
    closeShared(made.memory);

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
    const UniqueKernelHandle ofFile = squat(fileName, L"O:%sD:P(A;;GA;;;%s)%l", file.handle.get());
    ASSERT_TRUE(ofFile);
    EXPECT_EQ(openBoth(fileName, true), Refusal::kNotMemory);
    EXPECT_EQ(openBoth(fileName, false), Refusal::kNotMemory);
    const std::wstring reserveName = caseName(L"reserve");
    const UniqueKernelHandle reserved = squat(reserveName, L"O:%sD:P(A;;GA;;;%s)%l",
                                              INVALID_HANDLE_VALUE, PAGE_READWRITE | SEC_RESERVE);
    ASSERT_TRUE(reserved);
    EXPECT_EQ(openBoth(reserveName, true), Refusal::kNotMemory);
}

// What Tintwell makes is labelled at its own level (at most high), shut to
// lower levels for writing and, unless it lets them, for reading; a name held
// by the user's own memory of a higher level is used, and its level told.
TEST(Win32UserMemory, MakesItsObjectsLabelledAtItsOwnLevel) {
    const DWORD own = ownIntegrityLevel();
    ASSERT_NE(own, 0u) << "this Windows has no integrity levels";
    for (const LowerLevels lower : {LowerLevels::kShut, LowerLevels::kMayRead}) {
        SCOPED_TRACE(lower == LowerLevels::kShut ? "shut" : "may read");
        const std::wstring name = caseName(lower == LowerLevels::kShut ? L"shut" : L"read");
        ScopedSharedMemory made;
        ASSERT_EQ(createShared(name.c_str(), 4096, lower, made.memory), Refusal::kNone);
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        PACL sacl = nullptr;
        ASSERT_EQ(GetSecurityInfo(made.memory.mapping, SE_KERNEL_OBJECT, LABEL_SECURITY_INFORMATION,
                                  nullptr, nullptr, nullptr, &sacl, &descriptor),
                  static_cast<DWORD>(ERROR_SUCCESS));
        const UniqueLocal owner(descriptor);
        ASSERT_NE(sacl, nullptr);
        ASSERT_EQ(sacl->AceCount, 1u);
        void* entry = nullptr;
        ASSERT_TRUE(GetAce(sacl, 0, &entry));
        const auto* label = static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(entry);
        EXPECT_EQ(label->Header.AceType, SYSTEM_MANDATORY_LABEL_ACE_TYPE);
        EXPECT_EQ(label->Mask,
                  static_cast<ACCESS_MASK>(
                      SYSTEM_MANDATORY_LABEL_NO_WRITE_UP |
                      (lower == LowerLevels::kShut ? SYSTEM_MANDATORY_LABEL_NO_READ_UP : 0)));
        const PSID level = const_cast<DWORD*>(&label->SidStart);
        EXPECT_EQ(*GetSidSubAuthority(level, 0), std::min<DWORD>(own, kHigh));
    }

    const std::wstring above = caseName(L"above");
    const UniqueKernelHandle held =
        squat(above, L"O:%sD:P(A;;GA;;;%s)S:(ML;;NW;;;SI)", INVALID_HANDLE_VALUE);
    ASSERT_TRUE(held);
    ScopedSharedMemory found;
    ASSERT_EQ(createShared(above.c_str(), 4096, LowerLevels::kMayRead, found.memory),
              Refusal::kNone);
    EXPECT_TRUE(found.memory.existed);
    EXPECT_EQ(found.memory.level, kSystem);
}

}  // namespace
}  // namespace tintwell::platform::win32
