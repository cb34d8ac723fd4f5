// The plain writer: a line's characters in order, each in its colour as its format writes it. The
// reference the fast writer is held to; it also writes --whole and the lines too long to keep
// patterns for.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "fade/fade.h"
#include "tools/tintwell-fade/byte_io.h"
#include "tools/tintwell-fade/colour_space.h"
#include "tools/tintwell-fade/formats/formats.h"
#include "tools/tintwell-fade/formats/put.h"

namespace tintwell::tools::formats {

// The character of text that starts at byte at.
inline Character CharacterAt(std::string_view text, std::size_t at) {
    return text.substr(at, SequenceLength(static_cast<unsigned char>(text[at])));
}

template <typename Dialect>
class ReferenceWriter : public FormatWriter {
public:
    ReferenceWriter(Dialect dialect, std::span<const fade::ColorRef> colours, ColourSpace space,
                    OutputBuffer& out)
        : dialect_(std::move(dialect)),
          colours_(colours.begin(), colours.end()),
          space_(space),
          out_(out) {}

    void start() override { dialect_.start(out_); }
    void finish() override { dialect_.finish(out_); }
    void fadeLine(TextLine line) override { write(line, false); }
    void fadeWhole(TextLine text) override { write(text, true); }

protected:
    Dialect dialect_;
    std::vector<fade::ColorRef> colours_;
    ColourSpace space_;
    OutputBuffer& out_;

private:
    class Sink final : public fade::FadeSink {
    public:
        explicit Sink(ReferenceWriter& writer) : writer_(writer) {}
        void begin(std::size_t, std::size_t) override {}
        void run(const fade::ColourRun& run) override { writer_.writeRun(run); }

    private:
        ReferenceWriter& writer_;
    };

    // Fades text character by character; where splitting, an LF ends a line and starts the next.
    void write(TextLine text, bool split) {
        text_ = text.utf8;
        at_ = 0;
        split_ = split;
        out_.append(dialect_.lineStart());
        Sink sink(*this);
        FadeInSpace(space_, colours_, text.characters, sink);
        for (; split_ && at_ < text_.size(); ++at_) nextLine();  // empty lines at the end
        out_.append(dialect_.lineEnd());
    }

    void nextLine() {
        out_.append(dialect_.lineEnd());
        out_.append(dialect_.lineStart());
    }

    // The next characters of the text in their colours.
    void writeRun(const fade::ColourRun& run) {
        const auto gaps = static_cast<std::size_t>(dialect_.gaps());
        const std::string_view text = text_;  // in locals: a write of a byte might change a member
        std::size_t at = at_;
        for (std::size_t k = 0; k < run.count; ++k) {
            for (; split_ && text[at] == '\n'; ++at) nextLine();
            const Character c = CharacterAt(text, at);
            at += c.size();
            char* p =
                out_.reserve(dialect_.maxPattern() + gaps * (c.size() + Dialect::kMaxCharacter));
            p = dialect_.pattern(p, run.red[k], run.green[k], run.blue[k],
                                 [&](char* q) { return dialect_.character(q, c); });
            out_.commit(p);
        }
        at_ = at;
    }

    std::string_view text_;  // the text being written
    std::size_t at_ = 0;     // where its next character starts
    bool split_ = false;
};

}  // namespace tintwell::tools::formats
