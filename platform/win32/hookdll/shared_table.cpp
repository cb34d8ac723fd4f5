// The hook table's name, the trust checks on its mapping and the reading of its slots (see
// shared_table.h). Linked into the hook DLL, so it uses no C++ runtime.
#include "platform/win32/hookdll/shared_table.h"

#include <aclapi.h>
#include <sddl.h>

#include "platform/win32/scoped_handles.h"
#include "platform/win32/system_library.h"

namespace tintwell::platform::win32::hookdll {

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

DWORD ownIntegrityLevel() {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) {
        return 0;
    }
    const UniqueKernelHandle token(opened);
    alignas(TOKEN_MANDATORY_LABEL) unsigned char
        buffer[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE] = {};
    DWORD length = 0;
    // Windows XP knows no TokenIntegrityLevel and fails here.
    if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer, sizeof buffer, &length)) {
        return 0;
    }
    const PSID label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
    if (!IsValidSid(label) || *GetSidSubAuthorityCount(label) == 0) {
        return 0;
    }
    return *GetSidSubAuthority(label, *GetSidSubAuthorityCount(label) - 1u);
}

namespace {

// Appends text at name[at]; false when it does not fit (name then holds a cut text).
bool append(wchar_t* name, int size, int& at, const wchar_t* text) {
    for (; *text != L'\0'; ++text) {
        if (at + 1 >= size) {
            return false;
        }
        name[at++] = *text;
    }
    name[at] = L'\0';
    return true;
}

// The security descriptor of a shared object (kSharedSecurity, kSharedLabel
// where Windows has integrity levels) as SDDL text for the user's SID string.
bool sharedSecurity(const wchar_t* sid, bool labelled, wchar_t* sddl, int size) {
    int at = 0;
    sddl[0] = L'\0';
    for (const wchar_t* from = kSharedSecurity; *from != L'\0'; ++from) {
        const wchar_t one[2] = {*from, L'\0'};
        const bool placeholder = from[0] == L'%' && from[1] == L's';
        if (!append(sddl, size, at, placeholder ? sid : one)) {
            return false;
        }
        from += placeholder ? 1 : 0;
    }
    return !labelled || append(sddl, size, at, kSharedLabel);
}

// The mandatory label's level in an ACL (a SACL), or fallback when it holds none.
DWORD labelLevel(PACL sacl, DWORD fallback) {
    for (DWORD n = 0; sacl != nullptr && n < sacl->AceCount; ++n) {
        void* entry = nullptr;
        if (!GetAce(sacl, n, &entry) ||
            static_cast<const ACE_HEADER*>(entry)->AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE) {
            continue;
        }
        const PSID level = &static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(entry)->SidStart;
        if (!IsValidSid(level) || *GetSidSubAuthorityCount(level) == 0) {
            return 0;
        }
        return *GetSidSubAuthority(level, *GetSidSubAuthorityCount(level) - 1u);
    }
    return fallback;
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
        if (length == 0 || length >= MAX_PATH || !append(path, MAX_PATH + 16, at, L"\\psapi.dll") ||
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

}  // namespace

bool sharedName(const wchar_t* prefix, PSID user, wchar_t (&name)[kTableNameSize]) {
    LPWSTR sid = nullptr;
    if (user == nullptr || !ConvertSidToStringSidW(user, &sid)) {
        return false;
    }
    const UniqueLocal sidOwner(sid);
    int at = 0;
    name[0] = L'\0';
    return append(name, kTableNameSize, at, prefix) && append(name, kTableNameSize, at, sid);
}

bool tableName(PSID user, wchar_t (&name)[kTableNameSize]) {
    // kTableNamePrefix, the layout version in decimal and "-".
    wchar_t prefix[64] = {};
    int at = 0;
    append(prefix, 64, at, kTableNamePrefix);
    wchar_t digits[16] = {};
    int count = 0;
    for (ULONG version = static_cast<ULONG>(kLayoutVersion); count == 0 || version != 0;
         version /= 10) {
        digits[count++] = static_cast<wchar_t>(L'0' + version % 10);
    }
    while (count > 0) {
        const wchar_t one[2] = {digits[--count], L'\0'};
        append(prefix, 64, at, one);
    }
    append(prefix, 64, at, L"-");
    return sharedName(prefix, user, name);
}

Refusal trustOf(PSECURITY_DESCRIPTOR descriptor, PSID user, DWORD ownLevel) {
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
    const DWORD wanted =
        ownLevel < SECURITY_MANDATORY_MEDIUM_RID ? ownLevel : SECURITY_MANDATORY_MEDIUM_RID;
    return labelLevel(sacl, SECURITY_MANDATORY_MEDIUM_RID) < wanted ? Refusal::kLowerIntegrity
                                                                    : Refusal::kNone;
}

Refusal trustOfObject(HANDLE object, PSID user, DWORD ownLevel) {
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
    return trustOf(descriptor, user, ownLevel);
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

Refusal openShared(const wchar_t* name, DWORD size, bool create, HANDLE& mapping, void*& view,
                   bool* existed) {
    mapping = nullptr;
    view = nullptr;
    const CurrentUser user;
    const DWORD level = ownIntegrityLevel();
    LPWSTR sid = nullptr;
    if (user.sid() == nullptr || !ConvertSidToStringSidW(user.sid(), &sid)) {
        return Refusal::kCannotMake;
    }
    const UniqueLocal sidOwner(sid);
    bool was = true;
    if (create) {
        wchar_t sddl[512];
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!sharedSecurity(sid, level != 0, sddl, 512) ||
            !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                  &descriptor, nullptr)) {
            return Refusal::kCannotMake;
        }
        const UniqueLocal descriptorOwner(descriptor);
        SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
        mapping =
            CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0, size, name);
        was = GetLastError() == ERROR_ALREADY_EXISTS;
    } else {
        mapping = OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, name);
    }
    if (existed != nullptr) {
        *existed = was;
    }
    if (mapping == nullptr) {
        // A mutex, an event or another object of that name: ERROR_INVALID_HANDLE;
        // a mapping whose access list shuts the user out: ERROR_ACCESS_DENIED.
        const DWORD error = GetLastError();
        return error == ERROR_INVALID_HANDLE  ? Refusal::kOtherObject
               : error == ERROR_ACCESS_DENIED ? Refusal::kForeignOwner
                                              : Refusal::kCannotMake;
    }
    Refusal refusal = trustOfObject(mapping, user.sid(), level);
    if (refusal == Refusal::kNone) {
        view = MapViewOfFile(mapping, create ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, size);
        refusal = view == nullptr ? Refusal::kNotMemory : viewOfMemory(view, size);
    }
    if (refusal != Refusal::kNone) {
        closeTable(mapping, view);
        mapping = nullptr;
        view = nullptr;
    }
    return refusal;
}

bool expectedLayout(const Table& table) {
    return table.magic == kTableMagic && table.layout == kLayoutVersion &&
           table.size == static_cast<LONG>(sizeof(Table)) && table.slotCount == kSlotCount;
}

Refusal openTableForReading(HANDLE& mapping, const Table*& view) {
    const CurrentUser user;
    wchar_t name[kTableNameSize];
    void* opened = nullptr;
    view = nullptr;
    if (!tableName(user.sid(), name)) {
        mapping = nullptr;
        return Refusal::kCannotMake;
    }
    const Refusal refusal = openShared(name, sizeof(Table), false, mapping, opened);
    if (refusal != Refusal::kNone) {
        return refusal;
    }
    if (!expectedLayout(*static_cast<const Table*>(opened))) {
        closeTable(mapping, opened);
        mapping = nullptr;
        return Refusal::kWrongLayout;
    }
    view = static_cast<const Table*>(opened);
    return Refusal::kNone;
}

void closeTable(HANDLE mapping, const volatile void* view) {
    if (view != nullptr) {
        UnmapViewOfFile(const_cast<const void*>(view));
    }
    if (mapping != nullptr) {
        CloseHandle(mapping);
    }
}

bool readSlot(const Table& table, int slot, SlotCopy& copy) {
    if (slot < 0 || slot >= kSlotCount) {
        return false;
    }
    const Slot& from = table.slots[slot];
    const LONG before = from.state;
    if ((before & 1) != 0) {
        return false;
    }
    copy.ownerPid = static_cast<DWORD>(from.ownerPid);
    copy.ownerStart.dwLowDateTime = static_cast<DWORD>(from.ownerStartLow);
    copy.ownerStart.dwHighDateTime = static_cast<DWORD>(from.ownerStartHigh);
    copy.receiver = from.receiver;
    copy.watched = from.watched;
    for (int n = 0; n < kTokenWords; ++n) {
        copy.token[n] = static_cast<std::uint32_t>(from.token[n]);
    }
    return from.state == before;
}

}  // namespace tintwell::platform::win32::hookdll
