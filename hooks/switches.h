// The chat-room and Instant Message auto-fade switches and the options popup menu that changes
// them.
//
// Each switch's state is the caption of a hidden label (Label5 for the chat
// room, Label6 for Instant Messages), together with the check mark of its
// item in Form2's options menu. Only the exact off caption means off.
#pragma once

#include "form/form1.h"
#include "platform/popup_menu.h"

namespace tintwell::hooks {

// Whether chat-room lines are faded: Label5's caption is not exactly the off caption.
bool ChatAutoOn(const form::Form1& form);
// Whether Instant Messages are faded: Label6's caption is not exactly the off caption.
bool ImAutoOn(const form::Form1& form);

class Switches {
public:
    // form and options must outlive this.
    Switches(form::Form1& form, platform::PopupMenu& options);

    // "options": shows the chat and im items with their current check marks
    // at the mouse pointer and runs the reaction of the item chosen, if any.
    void Label7_Click();
    // Toggles the chat item's check mark and Label5's caption together.
    void chat_Click();
    // Toggles the im item's check mark and Label6's caption together.
    void im_Click();

private:
    form::Form1& form_;
    platform::PopupMenu& options_;
};

}  // namespace tintwell::hooks
