#include "tools/mix/sound_mix.h"

#include <algorithm>
#include <limits>

SoundMix::SoundMix(const ClipInfo& first, const ClipInfo& second, MediaWriter& writer, int64_t fadeStart,
                   int64_t fadeEnd)
    : writer_(writer), fadeStart_(fadeStart), fadeEnd_(fadeEnd) {
    if (first.hasSound) first_.emplace(first.path, writer.sampleRate(), writer.channelLayout());
    if (second.hasSound) second_.emplace(second.path, writer.sampleRate(), writer.channelLayout());
    const size_t channels = size_t(writer.channelLayout().nb_channels);
    const size_t block = size_t(writer.soundBlock());
    for (Planes* planes : {&firstBlock_, &secondBlock_, &mixed_}) planes->assign(channels, std::vector<float>(block));
    pointers_.resize(channels);
}

void SoundMix::readPart(std::optional<AudioSource>& source, Planes& block, std::vector<float*>& pointers,
                        int64_t blockStart, int count, int64_t origin, int64_t until) {
    for (std::vector<float>& plane : block) std::fill(plane.begin(), plane.begin() + count, 0.0f);
    if (!source) return;
    const int64_t from = std::max(blockStart, origin);
    const int64_t to = std::min(blockStart + count, until);
    if (from >= to) return;
    for (size_t channel = 0; channel < block.size(); ++channel) pointers[channel] = block[channel].data() + (from - blockStart);
    source->read(pointers.data(), int(to - from));
}

void SoundMix::writeUntil(int64_t end, bool last) {
    const int block = writer_.soundBlock();
    while (written_ + block <= end || (last && written_ < end)) {
        const int count = int(std::min<int64_t>(block, end - written_));
        readPart(first_, firstBlock_, pointers_, written_, count, 0, fadeEnd_);
        readPart(second_, secondBlock_, pointers_, written_, count, fadeStart_, std::numeric_limits<int64_t>::max());
        const double fadeLength = double(fadeEnd_ - fadeStart_);
        for (int i = 0; i < count; ++i) {
            const int64_t sample = written_ + i;
            const float secondGain = sample < fadeStart_ ? 0.0f
                                     : sample >= fadeEnd_ ? 1.0f
                                                          : float(double(sample - fadeStart_) / fadeLength);
            for (size_t channel = 0; channel < mixed_.size(); ++channel) {
                mixed_[channel][i] = firstBlock_[channel][i] * (1.0f - secondGain) + secondBlock_[channel][i] * secondGain;
            }
        }
        for (size_t channel = 0; channel < mixed_.size(); ++channel) pointers_[channel] = mixed_[channel].data();
        writer_.writeSound(pointers_.data(), count);
        written_ += count;
    }
}
