// Reference drawing of the turning bars, written from the description with
// plain (column, row) coordinates and not from the kernels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/host.h"

struct BarSetup {
    bool vertical;             // lines are columns (else rows)
    const Picture* toFace;
    const Picture* fromFace;
    double laterBarStart;      // E at the start of every bar after the first
    bool keepNegativeAlong;    // a negative t reads before the line (else the line's last pixel)
};

// Cleared picture, then the faces line by line: spans, texture walk, face changes.
inline Picture referenceBars(const BarSetup& setup, double p, float barsValue, float perspectiveValue) {
    const Picture& sample = *setup.toFace;
    const int width = sample.width;
    const int height = sample.height;
    const int bpp = sample.bytesPerPixel;
    const int N = setup.vertical ? width : height;
    const int M = setup.vertical ? height : width;
    const double L = M;
    const int n = static_cast<int>(1.0f + 20.0f * barsValue);
    const double k = 0.5 * static_cast<double>(perspectiveValue) + 0.01;
    const double q = 1.0 - p;
    const double bw = static_cast<double>(N) / n;
    const double e = 25.0 * k - std::fabs(25.0 * (p - q) * k);
    const double far0 = k * q * L;
    const double far1 = k * p * L;
    const double a0First = (e + far0) / (1.0 + p * bw);
    const double a0Later = (e + far0) / (p * bw);
    const double a1 = (e + far1) / (1.0 + q * bw);
    const double dE0 = 0.5 * bw / (0.5 * p * bw + 1.0);
    const double dE1 = bw / (1.0 + q * bw);

    Picture out(width, height, bpp, 0);
    bool onToFace = true;
    double base = 0.0, E = 1.0, s0 = far0, s1 = L - far0, ds = a0First, dE = dE0;
    int D = 0;
    for (int line = 0; line < N; ++line) {
        const double g = L / (1.0 - s0 + s1);
        const bool clipped = s0 < 0.0 || s1 > L - 1.0;
        const double start = clipped ? 0.0 : s0;
        const double end = clipped ? L - 1.0 : s1;
        double tau = clipped ? -s0 * g : 0.0;
        const int c = std::min(static_cast<int>(base + E), N - 1);
        const Picture& face = onToFace ? *setup.toFace : *setup.fromFace;
        for (int m = static_cast<int>(start); m < static_cast<int>(end); ++m) {
            int t = std::min(static_cast<int>(tau), M - 1);
            if (t < 0 && !setup.keepNegativeAlong) t = M - 1;
            const uint8_t* source;
            if (t >= 0) {
                source = setup.vertical ? face.pixel(c, t) : face.pixel(t, c);
            } else {
                // t pixels before the start of the source line in storage,
                // but never before the first pixel of the image.
                const long index = std::max(0L, long(c) * width + t);
                source = face.bytes.data() + index * bpp;
            }
            uint8_t* target = setup.vertical ? out.pixel(line, m) : out.pixel(m, line);
            std::memcpy(target, source, size_t(bpp));
            tau = std::min(L - 1.0, tau + g);
        }
        D += 1;
        s0 -= ds;
        s1 += ds;
        E += dE;
        if (onToFace && E >= bw - 1.0) {
            const double I = q * bw * a1;
            onToFace = false;
            s0 = far1 - I;
            s1 = L - far1 + I;
            ds = -a1;
            dE = dE1;
            E = 1.0;
        } else if (!onToFace && D > static_cast<int>(bw)) {
            base += bw;
            onToFace = true;
            E = setup.laterBarStart;
            s0 = far0;
            s1 = L - far0;
            ds = a0Later;
            dE = dE0;
            D = 0;
        }
    }
    return out;
}

inline Picture referenceVerticalBars(const Picture& from, const Picture& to, double p, float bars, float perspective) {
    return referenceBars(BarSetup{true, &to, &from, 0.0, false}, p, bars, perspective);
}

inline Picture referenceHorizontalBars(const Picture& from, const Picture& to, double p, float bars,
                                       float perspective) {
    return referenceBars(BarSetup{false, &to, &from, 1.0, true}, p, bars, perspective);
}

// Horizontal bars composed into a buffer, then vertical bars over that buffer alone.
inline Picture referenceRefraction(const Picture& from, const Picture& to, double p, float pieces,
                                   float perspective) {
    const Picture composite = referenceHorizontalBars(from, to, p, pieces, perspective);
    return referenceBars(BarSetup{true, &composite, &composite, 0.0, false}, p, pieces, perspective);
}
