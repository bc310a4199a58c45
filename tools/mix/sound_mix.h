// The mix's sound: the first clip's up to the transition, both cross-faded
// linearly over it, the second's after it. A clip without sound counts as
// silence; the mix has sound only when at least one clip has.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/mix/audio_source.h"
#include "tools/mix/clip_info.h"
#include "tools/mix/media_writer.h"

class SoundMix {
public:
    // The fade runs over samples [fadeStart, fadeEnd) of the output.
    SoundMix(const ClipInfo& first, const ClipInfo& second, MediaWriter& writer, int64_t fadeStart, int64_t fadeEnd);

    // Writes whole blocks of the writer's size up to sample `end`, and with
    // `last` also the shorter block that ends there.
    void writeUntil(int64_t end, bool last);

private:
    using Planes = std::vector<std::vector<float>>;
    // Reads samples [from, to) of the output's timeline from `source`, which
    // starts at output sample `origin` and ends at `until`, into the block.
    static void readPart(std::optional<AudioSource>& source, Planes& block, std::vector<float*>& pointers,
                         int64_t blockStart, int count, int64_t origin, int64_t until);

    MediaWriter& fWriter;
    int64_t fFadeStart;
    int64_t fFadeEnd;
    std::optional<AudioSource> fFirst;
    std::optional<AudioSource> fSecond;
    Planes fFirstBlock;
    Planes fSecondBlock;
    Planes fMixed;
    std::vector<float*> fPointers;
    int64_t fWritten = 0;
};
