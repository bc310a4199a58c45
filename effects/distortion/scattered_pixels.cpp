#include "effects/distortion/scattered_pixels.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "framework/parallel.h"
#include "framework/pixels.h"
#include "framework/random.h"

namespace {

struct Partner {
    int32_t x;
    int32_t y;
};

bool switchedOn(const PlugObj& instance) { return instance.param(3) > 0.5f; }

// One partner position per pixel, row after row, and the side of "Switch"
// the table was last dealt for.
struct PartnerTable : EffectState {
    PartnerTable(int width, int height, bool switchSide)
        : width(width),
          height(height),
          pixelCount(static_cast<size_t>(width) * static_cast<size_t>(height)),
          partners(new Partner[pixelCount]),
          switchSide(switchSide) {}

    int width;
    int height;
    size_t pixelCount;
    std::unique_ptr<Partner[]> partners;
    bool switchSide;
};

void fillHomePositions(PartnerTable& table) {
    Partner* partner = table.partners.get();
    for (int32_t y = 0; y < table.height; ++y) {
        for (int32_t x = 0; x < table.width; ++x) *partner++ = {x, y};
    }
}

// Each draw is scaled to a coordinate position in the table seen as 2n
// coordinates, by a 32-bit product that wraps on frames of more than 65539
// pixels; the wrapped, possibly negative, quotient is kept and brought back
// into 0 .. n - 1. For an even pixel count that position is even: the start
// of entry position / 2, which is exchanged whole with entry i. For an odd
// count it can be odd; entry position / 2 is exchanged whole then too, so that
// no partner takes the y of one entry and the x of the next, which could lie
// outside the frame.
void shuffle(PartnerTable& table) {
    const auto count = static_cast<int32_t>(table.pixelCount);
    const auto lastIndex = static_cast<uint32_t>(count - 1);
    Partner* partners = table.partners.get();
    for (int32_t entry = 0; entry < count; ++entry) {
        const auto product = static_cast<int32_t>(lastIndex * static_cast<uint32_t>(drawRandom()));
        int32_t position = (2 * (product / kRandomMax)) % count;
        if (position < 0) position += count;
        std::swap(partners[entry], partners[position / 2]);
    }
}

// Every deal starts from home positions, so a table never depends on the one
// before it.
void deal(PartnerTable& table) {
    fillHomePositions(table);
    shuffle(table);
}

enum class Travel { gather, scatter };

// The fader's share in each travelling position: v of the pixel's home and
// 255 - v of its partner, over 256. 64-bit sums keep the widest frames exact.
struct Journey {
    int64_t towardsHome;
    int64_t fromPartner;

    int64_t at(int32_t partner, int64_t home) const { return (fromPartner * partner + towardsHome * home) >> 8; }
};

template <int Bytes>
void blendPixel(uint8_t* out, const uint8_t* a, const uint8_t* b, int mixStep) {
    for (int c = 0; c < Bytes; ++c) out[c] = blendByte(a[c], b[c], mixStep);
}

// Rows may reach one position from several threads; all of them write the
// same bytes there, and atomic stores keep that well defined.
template <int Bytes>
void storeShared(uint8_t* out, const uint8_t* a, const uint8_t* b, int mixStep) {
    for (int c = 0; c < Bytes; ++c) {
        std::atomic_ref<uint8_t>(out[c]).store(blendByte(a[c], b[c], mixStep), std::memory_order_relaxed);
    }
}

// What one frame reads and draws into. Rows get it by value, so that their
// byte stores cannot alias it and it stays in registers.
struct Images {
    const uint8_t* from;
    const uint8_t* to;
    uint8_t* canvas;
    size_t rowBytes;
};

template <Travel kTravel, int Bytes>
void drawPixelRow(Images images, const Partner* partners, size_t width, size_t row, Journey journey,
                  int mixStep) {
    const size_t rowStart = row * images.rowBytes;
    for (size_t column = 0; column < width; ++column) {
        const auto travelX = static_cast<size_t>(journey.at(partners[column].x, static_cast<int64_t>(column)));
        const auto travelY = static_cast<size_t>(journey.at(partners[column].y, static_cast<int64_t>(row)));
        const size_t travelled = travelY * images.rowBytes + travelX * Bytes;
        const size_t home = rowStart + column * Bytes;
        if constexpr (kTravel == Travel::gather) {
            blendPixel<Bytes>(images.canvas + home, images.from + home, images.to + travelled, mixStep);
        } else {
            storeShared<Bytes>(images.canvas + travelled, images.from + travelled, images.to + travelled,
                               mixStep);
        }
    }
}

template <Travel kTravel>
void drawPixels(PlugObj& instance, const Frame& frame) {
    const Partner* partners = instance.effect<PartnerTable>().partners.get();
    const int mixStep = frame.mixStep;
    const Journey journey{mixStep, 255 - mixStep};
    const size_t width = static_cast<size_t>(frame.width);
    // Gathering reads the to-image away from the pixel it writes, so it draws
    // apart when the output is an input; scattering always draws into the
    // work buffer, which carries its pixels over to the next frame.
    const Images images{frame.fromImage, frame.toImage,
                        kTravel == Travel::gather ? frame.canvas() : frame.work, frame.rowBytes};

    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        parallelRows(frame.height, [&](int row) {
            const auto rowIndex = static_cast<size_t>(row);
            drawPixelRow<kTravel, decltype(pixelSize)::value>(images, partners + rowIndex * width, width, rowIndex,
                                                              journey, mixStep);
        });
    });
    frame.finish(images.canvas);
}

}  // namespace

std::unique_ptr<EffectState> createPartnerTable(const PlugObj& instance) {
    auto table = std::make_unique<PartnerTable>(instance.width(), instance.height(), switchedOn(instance));
    deal(*table);
    return table;
}

void followSwitch(PlugObj& instance, const Frame&) {
    PartnerTable& table = instance.effect<PartnerTable>();
    if (switchedOn(instance) == table.switchSide) return;
    table.switchSide = !table.switchSide;
    deal(table);
}

void drawGatheredPixels(PlugObj& instance, const Frame& frame) { drawPixels<Travel::gather>(instance, frame); }

void drawScatteredPixels(PlugObj& instance, const Frame& frame) { drawPixels<Travel::scatter>(instance, frame); }
