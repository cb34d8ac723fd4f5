// The chat-room and Instant Message auto-fade switches and the options popup menu that changes
// them.
#include "hooks/switches.h"

#include <array>
#include <string_view>

#include "form/captions.h"

namespace tintwell::hooks {

using namespace form::captions;

namespace {

// Toggles item's check mark and sets label to the caption that matches it.
void Toggle(form::MenuItem& item, form::Label& label, std::u16string_view onCaption,
            std::u16string_view offCaption) {
    item.checked = !item.checked;
    label.caption = item.checked ? onCaption : offCaption;
}

}  // namespace

bool ChatAutoOn(const form::Form1& form) { return form.Label5.caption != kChatAutoOff; }

bool ImAutoOn(const form::Form1& form) { return form.Label6.caption != kImAutoOff; }

Switches::Switches(form::Form1& form, platform::PopupMenu& options)
    : form_(form), options_(options) {}

void Switches::Label7_Click() {
    const std::array<platform::PopupMenuItem, 2> items{
        platform::PopupMenuItem{form_.options.chat.caption, form_.options.chat.checked},
        platform::PopupMenuItem{form_.options.im.caption, form_.options.im.checked}};
    const auto chosen = options_.showAtPointer(items);
    if (!chosen) return;
    if (*chosen == 0)
        chat_Click();
    else if (*chosen == 1)
        im_Click();
}

void Switches::chat_Click() { Toggle(form_.options.chat, form_.Label5, kChatAutoOn, kChatAutoOff); }

void Switches::im_Click() { Toggle(form_.options.im, form_.Label6, kImAutoOn, kImAutoOff); }

}  // namespace tintwell::hooks
