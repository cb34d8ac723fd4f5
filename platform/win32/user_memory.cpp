// Named shared memory only this user may open (see user_memory.h). Linked into the hook DLL, so it
// uses no C++ runtime.
#include "platform/win32/user_memory.h"

#include <aclapi.h>
#include <sddl.h>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/system_library.h"

namespace tintwell::platform::win32 {

CurrentUser::CurrentUser() {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) {
        return;
    }
    const UniqueKernelHandle token(opened);
    DWORD length = 0;
    if (GetTokenInformation(token.get(), TokenUser, buffer_, sizeof buffer_, &length)) {
        const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer_)->User.Sid;
        sid_ = IsValidSid(sid) ? sid : nullptr;
    }
}

namespace {

// The level a mandatory label SID (S-1-16-RID) stands for; 0 when it is none.
DWORD levelOfLabelSid(PSID label) {
    static const SID_IDENTIFIER_AUTHORITY kMandatory = SECURITY_MANDATORY_LABEL_AUTHORITY;
    if (label == nullptr || !IsValidSid(label) || *GetSidSubAuthorityCount(label) != 1) {
        return 0;
    }
    const SID_IDENTIFIER_AUTHORITY* authority = GetSidIdentifierAuthority(label);
    for (int n = 0; n < 6; ++n) {
        if (authority->Value[n] != kMandatory.Value[n]) {
            return 0;
        }
    }
    return *GetSidSubAuthority(label, 0);
}

}  // namespace

DWORD integrityLevelOf(HANDLE token) {
    alignas(TOKEN_MANDATORY_LABEL) unsigned char
        buffer[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE] = {};
    DWORD length = 0;
    // Windows XP knows no TokenIntegrityLevel and fails here.
    if (!GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof buffer, &length)) {
        return 0;
    }
    return levelOfLabelSid(reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid);
}

DWORD ownIntegrityLevel() {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) {
        return 0;
    }
    const UniqueKernelHandle token(opened);
    return integrityLevelOf(token.get());
}

bool appendText(wchar_t* name, int size, int& at, const wchar_t* text) {
    for (; *text != L'\0'; ++text) {
        if (at + 1 >= size) {
            return false;
        }
        name[at++] = *text;
    }
    name[at] = L'\0';
    return true;
}

bool appendNumber(wchar_t* name, int size, int& at, ULONG value, bool hex) {
    wchar_t digits[16] = {};
    int count = 0;
    const ULONG base = hex ? 16 : 10;
    for (; count < (hex ? 8 : 1) || value != 0; value /= base) {
        const ULONG digit = value % base;
        digits[count++] = static_cast<wchar_t>(digit < 10 ? L'0' + digit : L'A' + digit - 10);
    }
    // The digits came lowest first.
    wchar_t text[16] = {};
    for (int n = 0; n < count; ++n) {
        text[n] = digits[count - 1 - n];
    }
    return appendText(name, size, at, text);
}

bool sharedName(const wchar_t* prefix, PSID user, wchar_t (&name)[kSharedNameSize]) {
    LPWSTR sid = nullptr;
    if (user == nullptr || !ConvertSidToStringSidW(user, &sid)) {
        return false;
    }
    const UniqueLocal sidOwner(sid);
    int at = 0;
    name[0] = L'\0';
    return appendText(name, kSharedNameSize, at, prefix) &&
           appendText(name, kSharedNameSize, at, sid);
}

namespace {

// The security descriptor (SDDL) of a shared object for the user's SID
// string: owned by the user, a protected DACL allowing the user alone; at
// level (not 0), a mandatory label at that level (capped at high) that keeps
// lower levels from writing, and from reading unless lower says they may.
bool sharedSecurity(const wchar_t* sid, DWORD level, LowerLevels lower, wchar_t* sddl, int size) {
    int at = 0;
    sddl[0] = L'\0';
    if (!appendText(sddl, size, at, L"O:") || !appendText(sddl, size, at, sid) ||
        !appendText(sddl, size, at, L"D:P(A;;GA;;;") || !appendText(sddl, size, at, sid) ||
        !appendText(sddl, size, at, L")")) {
        return false;
    }
    if (level == 0) {
        return true;
    }
    const DWORD labelled =
        level < SECURITY_MANDATORY_HIGH_RID ? level : SECURITY_MANDATORY_HIGH_RID;
    return appendText(
               sddl, size, at,
               lower == LowerLevels::kShut ? L"S:(ML;;NWNR;;;S-1-16-" : L"S:(ML;;NW;;;S-1-16-") &&
           appendNumber(sddl, size, at, labelled) && appendText(sddl, size, at, L")");
}

// The level of the mandatory label in an ACL (a SACL): fallback when it holds
// none; 0 (the lowest) for one that does not keep lower levels from writing.
// False when more than one label counts. Entries that only pass on to
// children (inherit-only) do not count.
bool labelLevel(PACL sacl, DWORD fallback, DWORD& level) {
    level = fallback;
    int labels = 0;
    for (DWORD n = 0; sacl != nullptr && n < sacl->AceCount; ++n) {
        void* entry = nullptr;
        if (!GetAce(sacl, n, &entry)) {
            return false;
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE ||
            (header->AceFlags & INHERIT_ONLY_ACE) != 0) {
            continue;
        }
        if (++labels > 1) {
            return false;
        }
        const auto* label = static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(entry);
        level = (label->Mask & SYSTEM_MANDATORY_LABEL_NO_WRITE_UP) != 0
                    ? levelOfLabelSid(const_cast<DWORD*>(&label->SidStart))
                    : 0;
    }
    return true;
}

// The mapped file's name of a view, where it has one: only views of files do.
bool viewOfFile(const volatile void* view) {
    using MappedFileName = DWORD(WINAPI*)(HANDLE, LPVOID, LPWSTR, DWORD);
    // kernel32 has it from Windows 7 on; psapi.dll before.
    auto name =
        findFunction<MappedFileName>(GetModuleHandleW(L"kernel32.dll"), "K32GetMappedFileNameW");
    HMODULE psapi = nullptr;
    if (name == nullptr) {
        wchar_t path[MAX_PATH + 16] = {};
        const UINT length = GetSystemDirectoryW(path, MAX_PATH);
        int at = static_cast<int>(length);
        if (length == 0 || length >= MAX_PATH ||
            !appendText(path, MAX_PATH + 16, at, L"\\psapi.dll") ||
            (psapi = LoadLibraryW(path)) == nullptr) {
            return false;
        }
        name = findFunction<MappedFileName>(psapi, "GetMappedFileNameW");
    }
    wchar_t file[MAX_PATH] = {};
    const bool named =
        name != nullptr && name(GetCurrentProcess(), const_cast<void*>(view), file, MAX_PATH) != 0;
    if (psapi != nullptr) {
        FreeLibrary(psapi);
    }
    return named;
}

// Maps a view of an open mapping, checks it and fills memory; on refusal
// closes the mapping and leaves memory empty.
Refusal mapChecked(HANDLE mapping, DWORD size, bool writable, PSID user, DWORD ownLevel,
                   SharedMemory& memory) {
    DWORD level = 0;
    Refusal refusal = trustOfObject(mapping, user, ownLevel, &level);
    void* view = nullptr;
    if (refusal == Refusal::kNone) {
        view = MapViewOfFile(mapping, writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, size);
        refusal = view == nullptr ? Refusal::kNotMemory : viewOfMemory(view, size);
    }
    if (refusal != Refusal::kNone) {
        if (view != nullptr) {
            UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
        memory = SharedMemory{};
        return refusal;
    }
    memory.mapping = mapping;
    memory.view = view;
    memory.writable = writable;
    memory.level = level;
    return Refusal::kNone;
}

// The refusal for a name that could not be opened, from the error.
Refusal refusalOf(DWORD error) {
    // A mutex, an event or another object of that name: ERROR_INVALID_HANDLE;
    // a mapping whose access list shuts the user out: ERROR_ACCESS_DENIED.
    return error == ERROR_INVALID_HANDLE  ? Refusal::kOtherObject
           : error == ERROR_ACCESS_DENIED ? Refusal::kForeignOwner
                                          : Refusal::kCannotMake;
}

}  // namespace

Refusal trustOf(PSECURITY_DESCRIPTOR descriptor, PSID user, DWORD ownLevel, DWORD* level) {
    if (level != nullptr) {
        *level = 0;
    }
    PSID owner = nullptr;
    BOOL ownerDefaulted = FALSE;
    if (descriptor == nullptr || user == nullptr ||
        !GetSecurityDescriptorOwner(descriptor, &owner, &ownerDefaulted) || owner == nullptr ||
        !EqualSid(owner, user)) {
        return Refusal::kForeignOwner;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    // No DACL at all would let everyone in; an empty one is of no use to the user either.
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present ||
        dacl == nullptr || dacl->AceCount == 0) {
        return Refusal::kOpenToOthers;
    }
    for (DWORD n = 0; n < dacl->AceCount; ++n) {
        void* entry = nullptr;
        if (!GetAce(dacl, n, &entry) ||
            static_cast<const ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE ||
            !EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart, user)) {
            return Refusal::kOpenToOthers;
        }
    }
    if (ownLevel == 0) {
        return Refusal::kNone;  // Windows XP: no labels
    }
    PACL sacl = nullptr;
    if (!GetSecurityDescriptorSacl(descriptor, &present, &sacl, &defaulted) || !present) {
        sacl = nullptr;
    }
    DWORD labelled = 0;
    if (!labelLevel(sacl, SECURITY_MANDATORY_MEDIUM_RID, labelled)) {
        return Refusal::kLabelUnclear;
    }
    if (level != nullptr) {
        *level = labelled;
    }
    return labelled < ownLevel ? Refusal::kLowerIntegrity : Refusal::kNone;
}

Refusal trustOfObject(HANDLE object, PSID user, DWORD ownLevel, DWORD* level) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    if (ownLevel != 0) {
        wanted |= LABEL_SECURITY_INFORMATION;  // unknown to Windows XP
    }
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, wanted, nullptr, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return Refusal::kForeignOwner;  // its security cannot even be read
    }
    const UniqueLocal descriptorOwner(descriptor);
    return trustOf(descriptor, user, ownLevel, level);
}

Refusal viewOfMemory(const volatile void* view, SIZE_T size) {
    MEMORY_BASIC_INFORMATION memory{};
    if (view == nullptr ||
        VirtualQuery(const_cast<const void*>(view), &memory, sizeof memory) != sizeof memory ||
        memory.State != MEM_COMMIT || memory.Type != MEM_MAPPED || memory.RegionSize < size ||
        viewOfFile(view)) {
        return Refusal::kNotMemory;
    }
    return Refusal::kNone;
}

Refusal createShared(const wchar_t* name, DWORD size, LowerLevels lower, SharedMemory& memory) {
    memory = SharedMemory{};
    const CurrentUser user;
    const DWORD ownLevel = ownIntegrityLevel();
    LPWSTR sid = nullptr;
    if (user.sid() == nullptr || !ConvertSidToStringSidW(user.sid(), &sid)) {
        return Refusal::kCannotMake;
    }
    const UniqueLocal sidOwner(sid);
    wchar_t sddl[512];
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!sharedSecurity(sid, ownLevel, lower, sddl, 512) ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        return Refusal::kCannotMake;
    }
    const UniqueLocal descriptorOwner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    HANDLE mapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0, size, name);
    const DWORD error = GetLastError();
    if (mapping == nullptr && error == ERROR_ACCESS_DENIED) {
        // Made by a program of a higher level: readable, if its maker let lower levels read it.
        mapping = OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, name);
        if (mapping == nullptr) {
            return GetLastError() == ERROR_ACCESS_DENIED ? Refusal::kHigherIntegrity
                                                         : refusalOf(GetLastError());
        }
        const Refusal refusal = mapChecked(mapping, size, false, user.sid(), ownLevel, memory);
        memory.existed = refusal == Refusal::kNone;
        return refusal;
    }
    if (mapping == nullptr) {
        return refusalOf(error);
    }
    const bool existed = error == ERROR_ALREADY_EXISTS;
    const Refusal refusal = mapChecked(mapping, size, true, user.sid(), ownLevel, memory);
    memory.existed = refusal == Refusal::kNone && existed;
    return refusal;
}

Refusal openShared(const wchar_t* name, DWORD size, SharedMemory& memory) {
    memory = SharedMemory{};
    const CurrentUser user;
    if (user.sid() == nullptr) {
        return Refusal::kCannotMake;
    }
    const HANDLE mapping = OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, name);
    if (mapping == nullptr) {
        return refusalOf(GetLastError());
    }
    return mapChecked(mapping, size, false, user.sid(), ownIntegrityLevel(), memory);
}

void closeShared(SharedMemory& memory) {
    if (memory.view != nullptr) {
        UnmapViewOfFile(memory.view);
    }
    if (memory.mapping != nullptr) {
        CloseHandle(memory.mapping);
    }
    memory = SharedMemory{};
}

}  // namespace tintwell::platform::win32
