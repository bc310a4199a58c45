#include "effects/distortion/scattered_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "framework/bytemap.h"
#include "framework/row_scheduler.h"
#include "framework/pixels.h"
#include "framework/random.h"

namespace {

// A partner position. Frames up to 65535 pixels on a side keep both
// coordinates in 16 bits: half the table to stream every frame, and travel
// sums that fit in 32 bits. Larger frames keep 32-bit coordinates.
template <class Coordinate>
struct Partner {
    Coordinate x;
    Coordinate y;
};
using NarrowPartner = Partner<uint16_t>;
using WidePartner = Partner<int32_t>;

constexpr int kNarrowSideLimit = 65535;

bool switchedOn(const ParameterValues& parameters) { return parameters["switch"] > 0.5f; }

// One partner position per pixel, row after row, in the narrow or the wide
// layout; the side of "Switch" the table was last dealt for; and, for the
// scattering variation, one byte per pixel that marks where pixels travel and
// the picture it keeps from frame to frame (black at first).
struct PartnerTable : TransitionState {
    PartnerTable(const FrameGeometry& geometry, bool switchSide, bool scatters)
        : width(geometry.width),
          height(geometry.height),
          pixelCount(static_cast<size_t>(width) * static_cast<size_t>(height)),
          switchSide(switchSide) {
        if (width <= kNarrowSideLimit && height <= kNarrowSideLimit) {
            narrow.reset(new NarrowPartner[pixelCount]);
        } else {
            wide.reset(new WidePartner[pixelCount]);
        }
        if (scatters) {
            reached.reset(new uint8_t[pixelCount]());
            picture.reset(new uint8_t[pixelCount * static_cast<size_t>(geometry.bytesPerPixel)]());
        }
    }

    // Runs body with the table in its layout.
    template <class Body>
    void withPartners(Body&& body) {
        if (narrow) {
            body(narrow.get());
        } else {
            body(wide.get());
        }
    }

    // The partners as they lie: two 16-bit or two 32-bit coordinates, x then
    // y, per pixel; the revision counts the deals.
    StateForRenderer forRenderer() const override {
        const auto* table = narrow ? reinterpret_cast<const uint8_t*>(narrow.get())
                                   : reinterpret_cast<const uint8_t*>(wide.get());
        const size_t entryBytes = narrow ? sizeof(NarrowPartner) : sizeof(WidePartner);
        return {table, pixelCount * entryBytes, deals, 0};
    }

    int width;
    int height;
    size_t pixelCount;
    uint32_t deals = 0;
    std::unique_ptr<NarrowPartner[]> narrow;
    std::unique_ptr<WidePartner[]> wide;
    std::unique_ptr<uint8_t[]> reached;  // all 0 between frames
    std::unique_ptr<uint8_t[]> picture;
    bool switchSide;
};

template <class Coordinate>
void fillHomePositions(Partner<Coordinate>* partner, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) *partner++ = {static_cast<Coordinate>(x), static_cast<Coordinate>(y)};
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
template <class Entry>
void shuffle(Entry* partners, size_t pixelCount) {
    const auto count = static_cast<int32_t>(pixelCount);
    const auto lastIndex = static_cast<uint32_t>(count - 1);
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
    table.withPartners([&](auto* partners) {
        fillHomePositions(partners, table.width, table.height);
        shuffle(partners, table.pixelCount);
    });
    ++table.deals;
}

// The fader's share in each travelling position: v of the pixel's home and
// 255 - v of its partner, over 256. Narrow coordinates sum in 32 bits, wide
// ones in 64 bits, which keeps the widest frames exact.
template <class Coordinate>
struct Journey {
    static constexpr bool kNarrow = std::is_same_v<Coordinate, uint16_t>;
    using Sum = std::conditional_t<kNarrow, int32_t, int64_t>;
    // A pixel index: below 65535 * 65535 < 2^32 on narrow frames.
    using Index = std::conditional_t<kNarrow, uint32_t, size_t>;

    Sum towardsHome;
    Sum fromPartner;
};

// Pixels are taken in runs: the travelled pixel indices of a run are worked
// out first in a loop the compiler vectorises, then read or marked.
constexpr size_t kRunPixels = 128;

// The pixel index each pixel of a run of one row travels to. The home row's
// share is the same for the whole row.
template <class Coordinate, class Index = typename Journey<Coordinate>::Index>
void travelRun(Index* travelled, const Partner<Coordinate>* partners, size_t firstColumn, size_t runPixels,
               size_t row, size_t width, Journey<Coordinate> journey) {
    using Sum = typename Journey<Coordinate>::Sum;
    const Sum homeRowShare = journey.towardsHome * static_cast<Sum>(row);
    const auto rowLength = static_cast<Index>(width);
    // Stepped from column to column in the sum's own width, not multiplied
    // out from a 64-bit column.
    Sum homeColumnShare = journey.towardsHome * static_cast<Sum>(firstColumn);
    for (size_t k = 0; k < runPixels; ++k, homeColumnShare += journey.towardsHome) {
        const auto travelX = static_cast<Index>((journey.fromPartner * partners[k].x + homeColumnShare) >> 8);
        const auto travelY = static_cast<Index>((journey.fromPartner * partners[k].y + homeRowShare) >> 8);
        travelled[k] = travelY * rowLength + travelX;
    }
}

// What one frame reads and draws into. Rows get it by value, so that their
// byte stores cannot alias it and it stays in registers.
struct Images {
    const uint8_t* from;
    const uint8_t* to;
    uint8_t* canvas;
    uint8_t* output;
};

// Gathering: every pixel of a row blends its from-image pixel towards the
// to-image pixel at its travelling position. The to-image pixels of the next
// run are prefetched while the current run is blended: they lie anywhere in
// the frame, and waiting for each in turn would dominate the row.
template <class Coordinate, int Bytes>
void gatherRow(Images images, const Partner<Coordinate>* partners, size_t width, size_t row,
               Journey<Coordinate> journey, int mixStep) {
    typename Journey<Coordinate>::Index travelled[2][kRunPixels];
    uint8_t toRun[kRunPixels * Bytes];
    const auto prefetchRun = [&](const auto* run, size_t runPixels) {
        for (size_t k = 0; k < runPixels; ++k) __builtin_prefetch(images.to + size_t(run[k]) * Bytes);
    };
    travelRun(travelled[0], partners, 0, std::min(kRunPixels, width), row, width, journey);
    prefetchRun(travelled[0], std::min(kRunPixels, width));
    for (size_t runStart = 0, current = 0; runStart < width; runStart += kRunPixels, current ^= 1) {
        const size_t runPixels = std::min(kRunPixels, width - runStart);
        const size_t nextStart = runStart + kRunPixels;
        if (nextStart < width) {
            const size_t nextPixels = std::min(kRunPixels, width - nextStart);
            travelRun(travelled[current ^ 1], partners + nextStart, nextStart, nextPixels, row, width, journey);
            prefetchRun(travelled[current ^ 1], nextPixels);
        }
        for (size_t k = 0; k < runPixels; ++k) {
            copyPixel<Bytes>(toRun + k * Bytes, images.to + size_t(travelled[current][k]) * Bytes);
        }
        const size_t home = (row * width + runStart) * Bytes;
        mapBytes(images.canvas + home, images.from + home, toRun, runPixels * Bytes,
                 [mixStep](uint8_t a, uint8_t b, size_t) { return blendByte(a, b, mixStep); });
    }
}

// Scattering, first pass: marks every position a pixel of the row travels to.
// Rows may mark one position from several threads; all of them store the
// same byte there, and atomic stores keep that well defined. The compilers'
// builtin, which std::atomic_ref is made of: the libc++ of Debian's
// Emscripten has no atomic_ref yet.
template <class Coordinate>
void markRow(uint8_t* reached, const Partner<Coordinate>* partners, size_t width, size_t row,
             Journey<Coordinate> journey) {
    typename Journey<Coordinate>::Index travelled[kRunPixels];
    for (size_t runStart = 0; runStart < width; runStart += kRunPixels) {
        const size_t runPixels = std::min(kRunPixels, width - runStart);
        travelRun(travelled, partners + runStart, runStart, runPixels, row, width, journey);
        for (size_t k = 0; k < runPixels; ++k) {
            __atomic_store_n(&reached[travelled[k]], uint8_t{1}, __ATOMIC_RELAXED);
        }
    }
}

// Scattering, second pass over one run of bytes of the kept picture: a
// reached position takes the cross-fade of the two images there, whichever
// pixels travelled to it, so the order of the marks never matters; the others
// keep what the kept picture holds. The kept picture is the table's own, never
// an input.
inline void settleRun(uint8_t* __restrict kept, const uint8_t* __restrict from, const uint8_t* __restrict to,
                      const uint8_t* __restrict choice, size_t runBytes, int mixStep) {
    for (size_t k = 0; k < runBytes; ++k) {
        const uint8_t blended = blendByte(from[k], to[k], mixStep);
        kept[k] = static_cast<uint8_t>((blended & choice[k]) | (kept[k] & ~choice[k]));
    }
}

// Scattering, second pass over one row: the kept picture settled run by run,
// the marks cleared for the next frame, and the settled row copied to the
// output. The row of both images is read whole before the output row is
// written, so the output may be one of the inputs.
template <int Bytes>
void settleRow(Images images, uint8_t* reached, size_t width, size_t row, int mixStep) {
    uint8_t choice[kRunPixels * Bytes];  // 0xFF where reached, 0 elsewhere
    const size_t rowOffset = row * width * Bytes;
    for (size_t runStart = 0; runStart < width; runStart += kRunPixels) {
        const size_t runPixels = std::min(kRunPixels, width - runStart);
        uint8_t* runReached = reached + row * width + runStart;
        for (size_t k = 0; k < runPixels; ++k) {
            for (int c = 0; c < Bytes; ++c) choice[k * Bytes + c] = static_cast<uint8_t>(-runReached[k]);
            runReached[k] = 0;
        }
        const size_t offset = rowOffset + runStart * Bytes;
        settleRun(images.canvas + offset, images.from + offset, images.to + offset, choice, runPixels * Bytes, mixStep);
    }
    std::memcpy(images.output + rowOffset, images.canvas + rowOffset, width * Bytes);
}

template <class Coordinate>
Journey<Coordinate> journeyAt(int mixStep) {
    return {mixStep, 255 - mixStep};
}

}  // namespace

std::unique_ptr<TransitionState> createPartnerTable(const FrameGeometry& geometry, const ParameterValues& parameters) {
    auto table = std::make_unique<PartnerTable>(geometry, switchedOn(parameters), false);
    deal(*table);
    return table;
}

std::unique_ptr<TransitionState> createScatterTable(const FrameGeometry& geometry, const ParameterValues& parameters) {
    auto table = std::make_unique<PartnerTable>(geometry, switchedOn(parameters), true);
    deal(*table);
    return table;
}

void followSwitch(const FrameContext& frame) {
    PartnerTable& table = frame.stateAs<PartnerTable>();
    if (switchedOn(frame.parameters) == table.switchSide) return;
    table.switchSide = !table.switchSide;
    deal(table);
}

// Gathering reads the to-image away from the pixel it writes: its output is
// never an input.
void drawGatheredPixels(const FrameContext& frame) {
    const Images images{frame.fromImage, frame.toImage, frame.output, frame.output};
    const size_t width = static_cast<size_t>(frame.width);
    frame.stateAs<PartnerTable>().withPartners([&](const auto* partners) {
        using Coordinate = decltype(partners->x);
        const auto journey = journeyAt<Coordinate>(frame.mixStep);
        withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
            parallelRows(frame.height, [&](int row) {
                const auto rowIndex = static_cast<size_t>(row);
                gatherRow<Coordinate, decltype(pixelSize)::value>(images, partners + rowIndex * width, width,
                                                                  rowIndex, journey, frame.mixStep);
            });
        });
    });
}

// Scattering keeps its picture in the table from frame to frame.
void drawScatteredPixels(const FrameContext& frame) {
    PartnerTable& table = frame.stateAs<PartnerTable>();
    const Images images{frame.fromImage, frame.toImage, table.picture.get(), frame.output};
    const size_t width = static_cast<size_t>(frame.width);
    uint8_t* reached = table.reached.get();
    table.withPartners([&](const auto* partners) {
        using Coordinate = decltype(partners->x);
        const auto journey = journeyAt<Coordinate>(frame.mixStep);
        parallelRows(frame.height, [&](int row) {
            const auto rowIndex = static_cast<size_t>(row);
            markRow(reached, partners + rowIndex * width, width, rowIndex, journey);
        });
    });
    withPixelSize(frame.bytesPerPixel, [&](auto pixelSize) {
        parallelRows(frame.height, [&](int row) {
            settleRow<decltype(pixelSize)::value>(images, reached, width, static_cast<size_t>(row), frame.mixStep);
        });
    });
}
