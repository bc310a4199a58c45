/*
 * Blends the two clips' sound one writer-sized block at a time and hands each block to
 * MediaWriter::writeSound. Each clip with sound gets an AudioSource in the writer's sample rate
 * and layout. fWritten counts the output samples already written, so each writeUntil call
 * continues from there. The buffers are sized once from soundBlock, so no block can be longer.
 */
#include "tools/mix/sound_mix.h"

#include <algorithm>
#include <limits>

SoundMix::SoundMix(const ClipInfo& first, const ClipInfo& second, MediaWriter& writer, int64_t fadeStart,
                   int64_t fadeEnd)
    : fWriter(writer), fFadeStart(fadeStart), fFadeEnd(fadeEnd) {
    // A clip without sound gets no source, and readPart then leaves its block silent.
    if (first.hasSound) fFirst.emplace(first.path, writer.sampleRate(), writer.channelLayout());
    if (second.hasSound) fSecond.emplace(second.path, writer.sampleRate(), writer.channelLayout());
    const size_t channels = size_t(writer.channelLayout().nb_channels);
    const size_t block = size_t(writer.soundBlock());
    for (Planes* planes : {&fFirstBlock, &fSecondBlock, &fMixed}) planes->assign(channels, std::vector<float>(block));
    fPointers.resize(channels);
}

void SoundMix::readPart(std::optional<AudioSource>& source, Planes& block, std::vector<float*>& pointers,
                        int64_t blockStart, int count, int64_t origin, int64_t until) {
    // The block is zeroed first, so samples outside [origin, until) stay silent. The first clip is
    // cut at fFadeEnd, and the second starts at fFadeStart.
    for (std::vector<float>& plane : block) std::fill(plane.begin(), plane.begin() + count, 0.0f);
    if (!source) return;
    const int64_t from = std::max(blockStart, origin);
    const int64_t to = std::min(blockStart + count, until);
    if (from >= to) return;
    // For example, with a block at 4096, count 1024 and origin 4500, this reads 620 samples into
    // offset 404. read takes no position, so this relies on blocks arriving in order.
    for (size_t channel = 0; channel < block.size(); ++channel) pointers[channel] = block[channel].data() + (from - blockStart);
    source->read(pointers.data(), int(to - from));
}

void SoundMix::writeUntil(int64_t end, bool last) {
    const int block = fWriter.soundBlock();
    // With a block of 1024 and end at 1602, one block is written and the remaining 578 samples
    // wait, unless last is set.
    while (fWritten + block <= end || (last && fWritten < end)) {
        const int count = int(std::min<int64_t>(block, end - fWritten));
        readPart(fFirst, fFirstBlock, fPointers, fWritten, count, 0, fFadeEnd);
        readPart(fSecond, fSecondBlock, fPointers, fWritten, count, fFadeStart, std::numeric_limits<int64_t>::max());
        const double fadeLength = double(fFadeEnd - fFadeStart);
        for (int i = 0; i < count; ++i) {
            const int64_t sample = fWritten + i;
            // The gain rises linearly: 0 at fFadeStart, 0.5 halfway, and 1 from fFadeEnd on.
            const float secondGain = sample < fFadeStart ? 0.0f
                                     : sample >= fFadeEnd ? 1.0f
                                                          : float(double(sample - fFadeStart) / fadeLength);
            for (size_t channel = 0; channel < fMixed.size(); ++channel) {
                fMixed[channel][i] = fFirstBlock[channel][i] * (1.0f - secondGain) + fSecondBlock[channel][i] * secondGain;
            }
        }
        // fPointers, used for reading, is reused to point at the mixed planes.
        for (size_t channel = 0; channel < fMixed.size(); ++channel) fPointers[channel] = fMixed[channel].data();
        fWriter.writeSound(fPointers.data(), count);
        fWritten += count;
    }
}
