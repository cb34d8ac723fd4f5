// The whole program behind the main window: every element's handler, wired to the platform's
// services.
#include "app/tintwell_app.h"

#include <array>
#include <string>
#include <utility>

namespace tintwell::app {
namespace {

std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// The swatch number of "co1".."co8", or 0.
int SwatchNumber(std::string_view name) {
    if (name.size() == 3 && name.substr(0, 2) == "co" && name[2] >= '1' && name[2] <= '8') {
        return name[2] - '0';
    }
    return 0;
}

// The click reactions that are not swatches, by element.
constexpr std::array<std::string_view, 9> kClickable = {
    "Picture1", "Label1", "Label2", "Label3", "Label4", "Label7", "Label8", "Label9", "Label10",
};

}  // namespace

Notice DescribeFileError(const platform::FileError& error) {
    std::u16string what;
    switch (error.kind) {
        case platform::FileErrorKind::kOpen:
            what = u"could not be opened";
            break;
        case platform::FileErrorKind::kRead:
            what = u"could not be read";
            break;
        case platform::FileErrorKind::kWrite:
            what = u"could not be written";
            break;
    }
    std::u16string text = u"The palette file\n" + error.path + u"\n" + what + u".";
    if (error.reason) text += u"\n\n" + Ascii(error.reason.message());
    return Notice{u"Tintwell", text};
}

TintwellApp::TintwellApp(const Services& s)
    : bridge_(s.windows, s.codePage, s.clock, s.events),
      palette_(form_, s.settings, s.blahz),
      paletteFiles_(palette_, s.CommonDialog1, s.files, s.programFolder),
      switches_(form_, s.options),
      autoFade_(form_, bridge_, s.events, s.SubClass1, s.SubClass2, s.SubClass3, s.Timer1,
                s.appExit),
      lifecycle_(palette_, s.settings, s.frame, s.icon1, s.Timer1, s.appExit) {}

void TintwellApp::load() { lifecycle_.Form_Load(); }

bool TintwellApp::clickable(std::string_view name) {
    if (SwatchNumber(name) != 0) return true;
    for (std::string_view c : kClickable) {
        if (c == name) return true;
    }
    return false;
}

std::optional<Notice> TintwellApp::click(std::string_view name) {
    std::optional<platform::FileError> error;
    if (const int k = SwatchNumber(name); k != 0) {
        palette_.co_Click(k);
    } else if (name == "Picture1") {
        palette_.Picture1_Click();
    } else if (name == "Label1") {
        autoFade_.Label1_Click();
    } else if (name == "Label2") {
        lifecycle_.Label2_Click();
    } else if (name == "Label3") {
        autoFade_.Label3_Click();
    } else if (name == "Label4") {
        lifecycle_.Label4_Click();
    } else if (name == "Label7") {
        switches_.Label7_Click();
    } else if (name == "Label8") {
        error = paletteFiles_.Label8_Click();
    } else if (name == "Label9") {
        error = paletteFiles_.Label9_Click();
    } else if (name == "Label10") {
        palette_.Label10_Click();
    }
    if (error) return DescribeFileError(*error);
    return std::nullopt;
}

void TintwellApp::scroll(std::string_view name, int value) {
    if (name == "HScroll1")
        form_.HScroll1.setValue(value);
    else if (name == "HScroll2")
        form_.HScroll2.setValue(value);
    else if (name == "HScroll3")
        form_.HScroll3.setValue(value);
    else if (name == "VScroll1")
        form_.VScroll1.setValue(value);
}

ElementState TintwellApp::state(std::string_view name) const {
    const Form1& f = form_;
    if (const int k = SwatchNumber(name); k != 0) {
        const Swatch& swatch = f.co[static_cast<std::size_t>(k - 1)];
        return ElementState{{}, swatch.colour, swatch.selected, 0};
    }
    if (name == "Picture1") return ElementState{{}, f.Picture1, true, 0};
    const std::pair<std::string_view, const ScrollBar*> bars[] = {{"HScroll1", &f.HScroll1},
                                                                  {"HScroll2", &f.HScroll2},
                                                                  {"HScroll3", &f.HScroll3},
                                                                  {"VScroll1", &f.VScroll1}};
    for (const auto& [barName, bar] : bars) {
        if (barName == name) return ElementState{{}, 0, false, bar->value()};
    }
    const std::pair<std::string_view, const Label*> labels[] = {
        {"Label1", &f.Label1}, {"Label2", &f.Label2},  {"Label3", &f.Label3}, {"Label4", &f.Label4},
        {"Label5", &f.Label5}, {"Label6", &f.Label6},  {"Label7", &f.Label7}, {"Label8", &f.Label8},
        {"Label9", &f.Label9}, {"Label10", &f.Label10}};
    for (const auto& [labelName, label] : labels) {
        if (labelName == name) return ElementState{label->caption, 0, false, 0};
    }
    return ElementState{};
}

void TintwellApp::mouseDownOnSurface() { lifecycle_.Form_MouseDown(); }

}  // namespace tintwell::app
