// Reference arithmetic for the colour tests, written from the formulas and
// not from the kernels: floors are taken by division, never by shifting.
#pragma once

inline int floorDivide(int numerator, int denominator) {
    const int quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// a + floor((b - a) * m / 256): the cross-fade of two bytes at mix step m.
inline int crossFadeBlend(int a, int b, int mixStep) {
    return a + floorDivide((b - a) * mixStep, 256);
}

// trunc(Cross Fade * 255), with Cross Fade widened to double first.
inline int mixStepOf(float crossFade) { return static_cast<int>(static_cast<double>(crossFade) * 255.0); }

// A Cross Fade value in the middle of mix step m, safe from rounding either way.
inline float crossFadeAt(int mixStep) { return (static_cast<float>(mixStep) + 0.5f) / 255.0f; }
