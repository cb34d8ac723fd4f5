// Why Tintwell did not use a named object that its programs share (the hook table, the marker of
// the running Tintwell): the reason is told to the user, so it is a value every layer can name.
#pragma once

namespace tintwell::platform {

enum class Refusal {
    kNone,             // used
    kCannotMake,       // the object could not be made or opened (no user, out of resources)
    kOtherObject,      // its name is held by an object of another kind (a mutex, an event)
    kForeignOwner,     // it is owned by someone other than the user
    kOpenToOthers,     // its access list lets someone other than the user in, or is missing
    kLowerIntegrity,   // its integrity label is below the caller's
    kHigherIntegrity,  // it was made by a program of a higher integrity level, shut to the caller
    kLabelUnclear,     // it carries more than one integrity label
    kNotMemory,        // it is not committed memory of its own (reserve-only, a file, an image)
    kWrongLayout,      // it holds something else (another layout or version)
};

// A short fixed name of each refusal, for logs and tests.
constexpr const char* refusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::kNone:
            return "none";
        case Refusal::kCannotMake:
            return "cannot-make";
        case Refusal::kOtherObject:
            return "other-object";
        case Refusal::kForeignOwner:
            return "foreign-owner";
        case Refusal::kOpenToOthers:
            return "open-to-others";
        case Refusal::kLowerIntegrity:
            return "lower-integrity";
        case Refusal::kHigherIntegrity:
            return "higher-integrity";
        case Refusal::kLabelUnclear:
            return "label-unclear";
        case Refusal::kNotMemory:
            return "not-memory";
        case Refusal::kWrongLayout:
            return "wrong-layout";
    }
    return "?";
}

}  // namespace tintwell::platform
