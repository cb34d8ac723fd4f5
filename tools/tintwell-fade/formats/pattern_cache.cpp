// The kept patterns of a writer: found by line length, the least recently used dropped first.
#include "tools/tintwell-fade/formats/pattern_cache.h"

#include <algorithm>
#include <cstring>

namespace tintwell::tools::formats {

Patterns* KeptPatterns::find(std::size_t characters) {
    ++uses_;
    if (last_ != nullptr && last_->characters == characters) {
        last_->lastUse = uses_;
        return last_;
    }
    for (const auto& kept : kept_) {
        if (kept->characters == characters) {
            kept->lastUse = uses_;
            return last_ = kept.get();
        }
    }
    return nullptr;
}

Patterns* KeptPatterns::add(std::size_t characters, std::size_t size) {
    if (size > kMaxPatternsBytes) return nullptr;
    while (!kept_.empty() && (kept_.size() >= kMaxKept || keptBytes_ + size > kKeptBytes)) {
        const auto oldest =
            std::min_element(kept_.begin(), kept_.end(),
                             [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        keptBytes_ -= (*oldest)->size();
        if (oldest->get() == last_) last_ = nullptr;
        kept_.erase(oldest);
    }
    kept_.push_back(std::make_unique<Patterns>());
    last_ = kept_.back().get();
    last_->characters = characters;
    last_->lastUse = uses_;
    return last_;
}

void KeptPatterns::filled(Patterns& patterns, std::size_t end) {
    patterns.cuts.push_back(static_cast<std::uint32_t>(end));
    const auto& g = patterns.gaps;
    if (g.size() == patterns.characters && patterns.characters >= 2) {  // one gap a character
        patterns.stride = g[1] - g[0];
        for (std::size_t k = 2; k < g.size() && patterns.stride != 0; ++k) {
            if (g[k] - g[k - 1] != patterns.stride) patterns.stride = 0;
        }
    }
    if (patterns.stride == 4) {
        patterns.codes.resize(3 * g.size() + 32);
        for (std::size_t k = 0; k < g.size(); ++k) {
            std::memcpy(&patterns.codes[3 * k], &patterns.bytes[g[k] - 3], 3);
        }
    }
    keptBytes_ += patterns.size();
}

}  // namespace tintwell::tools::formats
