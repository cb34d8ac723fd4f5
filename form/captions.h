// The texts of Form1's labels and of the options menu's items: every use reads them from here.
//
// Texts are compared whole and case-sensitively wherever the program tests a
// caption (a switch is off only while its label reads exactly the off text).
#pragma once

#include <string_view>
#include <utility>

#include "fade/colours.h"

namespace tintwell::form::captions {

namespace detail {
inline constexpr char16_t kCountAtStart[] = {
    static_cast<char16_t>(u'0' + fade::kDefaultColourCount), u'\0'};
}  // namespace detail

// Label1, the hooking switch, names what a click does: "on" while hooking is off.
inline constexpr std::u16string_view kHookingIsOff = u"on";
inline constexpr std::u16string_view kHookingIsOn = u"off";
inline constexpr std::u16string_view kMini = u"mini.";                       // Label2
inline constexpr std::u16string_view kCountAtStart = detail::kCountAtStart;  // Label3, the count
inline constexpr std::u16string_view kExit = u"exit";                        // Label4
inline constexpr std::u16string_view kOptions = u"options";                  // Label7
inline constexpr std::u16string_view kSave = u"save";                        // Label8
inline constexpr std::u16string_view kOpen = u"open";                        // Label9
inline constexpr std::u16string_view kResetColours = u"reset col.";          // Label10

// The switches' hidden labels: Label5 (chat room) and Label6 (Instant Messages).
inline constexpr std::u16string_view kChatAutoOn = u"chat auto: on";
inline constexpr std::u16string_view kChatAutoOff = u"chat auto: off";
inline constexpr std::u16string_view kImAutoOn = u"i.m auto: on";
inline constexpr std::u16string_view kImAutoOff = u"i.m auto: off";

// The options menu's items.
inline constexpr std::u16string_view kChatMenuItem = u"chat auto on";
inline constexpr std::u16string_view kImMenuItem = u"i.m auto on";

// The tray icon's tooltip.
inline constexpr std::u16string_view kTrayTooltip = u"Tintwell\u00B2";

// Every text above by a short key, for tools that check the window's texts
// against the program's own (the end-to-end driver prints them).
inline constexpr std::pair<std::string_view, std::u16string_view> kAll[] = {
    {"hooking-is-off", kHookingIsOff},
    {"hooking-is-on", kHookingIsOn},
    {"mini", kMini},
    {"count-at-start", kCountAtStart},
    {"exit", kExit},
    {"options", kOptions},
    {"save", kSave},
    {"open", kOpen},
    {"reset-colours", kResetColours},
    {"chat-auto-on", kChatAutoOn},
    {"chat-auto-off", kChatAutoOff},
    {"im-auto-on", kImAutoOn},
    {"im-auto-off", kImAutoOff},
    {"chat-menu-item", kChatMenuItem},
    {"im-menu-item", kImMenuItem},
    {"tray-tooltip", kTrayTooltip},
};

}  // namespace tintwell::form::captions
