#pragma once

// The inner loops a stamp runs over each row of the brush, 16 pixels at a time. The cost of
// stamping is these loops, so they have no scalar tail: callers guarantee that whole 16-pixel
// blocks may be read and written (rows are padded), and only the first n pixels are reported.
//
// The block operations come in three builds: SSE2 (every x86-64), the compilers' portable vector
// extensions (NEON on phones and tablets), and plain arrays. BLOOM_SCRATCH_PORTABLE and
// BLOOM_SCRATCH_SCALAR force the later ones so the tests can run them here.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__) && !defined(BLOOM_SCRATCH_PORTABLE) && !defined(BLOOM_SCRATCH_SCALAR)
#define BLOOM_SCRATCH_SSE2 1
#include <emmintrin.h>
#include <immintrin.h>
#elif (defined(__GNUC__) || defined(__clang__)) && !defined(BLOOM_SCRATCH_SCALAR)
#define BLOOM_SCRATCH_VECTOR 1
#endif

// The block loops are built from small lambdas; they must fold into the loop, not be called.
#if defined(__GNUC__) || defined(__clang__)
#define BLOOM_SCRATCH_INLINE __attribute__((always_inline))
#else
#define BLOOM_SCRATCH_INLINE
#endif

namespace engine::scratch_rows {

// What one row of a stamp did: the fall or rise of the counted sum, and whether any pixel changed.
struct SpanResult {
    std::uint32_t delta = 0;
    bool changed = false;
};

// Bytes a caller must make accessible beyond n pixels.
constexpr int kSpanSlack = 15;

#if defined(BLOOM_SCRATCH_SSE2)
// Sixteen pixels' bytes.
struct Block {
    __m128i v;
};
// Loads, stores and lane-wise byte arithmetic (wrapping, as on uint8_t).
inline Block load(const std::uint8_t* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
inline void store(std::uint8_t* p, Block b) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), b.v); }
inline Block zeros() { return {_mm_setzero_si128()}; }
inline Block operator+(Block a, Block b) { return {_mm_add_epi8(a.v, b.v)}; }
inline Block operator-(Block a, Block b) { return {_mm_sub_epi8(a.v, b.v)}; }
inline Block operator&(Block a, Block b) { return {_mm_and_si128(a.v, b.v)}; }
inline Block operator|(Block a, Block b) { return {_mm_or_si128(a.v, b.v)}; }
inline Block operator~(Block a) { return {_mm_xor_si128(a.v, _mm_set1_epi8(-1))}; }
// max(a, b) and max(a - b, 0), lane by lane.
inline Block maxOf(Block a, Block b) { return {_mm_max_epu8(a.v, b.v)}; }
inline Block subSat(Block a, Block b) { return {_mm_subs_epu8(a.v, b.v)}; }
// Bit i set where lane i is not zero.
inline unsigned laneBits(Block b) { return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(b.v, _mm_setzero_si128()))) ^ 0xFFFFu; }

// A running sum of bytes.
class ByteSum {
public:
    void add(Block b) { acc_ = _mm_add_epi64(acc_, _mm_sad_epu8(b.v, _mm_setzero_si128())); }
    std::uint64_t total() const
    {
        std::uint64_t lanes[2];
        std::memcpy(lanes, &acc_, sizeof lanes);
        return lanes[0] + lanes[1];
    }

private:
    __m128i acc_ = _mm_setzero_si128();
};
#elif defined(BLOOM_SCRATCH_VECTOR)
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint16_t Words8 __attribute__((vector_size(16)));
struct Block {
    Bytes16 v;
};
// Loads, stores and lane-wise byte arithmetic (wrapping, as on uint8_t).
inline Block load(const std::uint8_t* p)
{
    Block b;
    std::memcpy(&b.v, p, 16);
    return b;
}
inline void store(std::uint8_t* p, Block b) { std::memcpy(p, &b.v, 16); }
inline Block zeros() { return {Bytes16{}}; }
inline Block operator+(Block a, Block b) { return {a.v + b.v}; }
inline Block operator-(Block a, Block b) { return {a.v - b.v}; }
inline Block operator&(Block a, Block b) { return {a.v & b.v}; }
inline Block operator|(Block a, Block b) { return {a.v | b.v}; }
inline Block operator~(Block a) { return {~a.v}; }
// max(a - b, 0) and max(a, b), lane by lane.
inline Block subSat(Block a, Block b) { return {(a.v - b.v) & (Bytes16)(a.v > b.v)}; }
inline Block maxOf(Block a, Block b) { return {a.v + subSat(b, a).v}; }
// Bit i set where lane i is not zero: lanes become 0 or 1, and a multiply gathers each 8 into a byte.
inline unsigned laneBits(Block b)
{
    static_assert(std::endian::native == std::endian::little);
    const Bytes16 set = (Bytes16)(b.v != Bytes16{}) & std::uint8_t(1);
    std::uint64_t w[2];
    std::memcpy(w, &set, 16);
    constexpr std::uint64_t gather = 0x0102040810204080ull;
    return unsigned((w[0] * gather) >> 56) | (unsigned((w[1] * gather) >> 56) << 8);
}

// A running sum of bytes in 16-bit lanes, folded into a total before a lane could overflow.
class ByteSum {
public:
    void add(Block b)
    {
        const Words8 w = (Words8)b.v;
        acc_ += (w & std::uint16_t(0xFF)) + (w >> 8);
        if (++count_ == 128) {
            fold();
        }
    }
    std::uint64_t total()
    {
        fold();
        return total_;
    }

private:
    void fold()
    {
        for (int i = 0; i < 8; ++i) {
            total_ += acc_[i];
        }
        acc_ = Words8{};
        count_ = 0;
    }
    Words8 acc_ = {};
    int count_ = 0;
    std::uint64_t total_ = 0;
};
#else
struct Block {
    std::array<std::uint8_t, 16> v;
};
// Loads, stores and lane-wise byte arithmetic (wrapping, as on uint8_t).
inline Block load(const std::uint8_t* p)
{
    Block b;
    std::memcpy(b.v.data(), p, 16);
    return b;
}
inline void store(std::uint8_t* p, Block b) { std::memcpy(p, b.v.data(), 16); }
inline Block zeros() { return Block{}; }
// Lane by lane through f.
template <typename F>
inline Block lanes(Block a, Block b, F f)
{
    Block r;
    for (int i = 0; i < 16; ++i) {
        r.v[i] = std::uint8_t(f(a.v[i], b.v[i]));
    }
    return r;
}
inline Block operator+(Block a, Block b) { return lanes(a, b, [](int x, int y) { return x + y; }); }
inline Block operator-(Block a, Block b) { return lanes(a, b, [](int x, int y) { return x - y; }); }
inline Block operator&(Block a, Block b) { return lanes(a, b, [](int x, int y) { return x & y; }); }
inline Block operator|(Block a, Block b) { return lanes(a, b, [](int x, int y) { return x | y; }); }
inline Block operator~(Block a) { return lanes(a, a, [](int x, int) { return ~x; }); }
// max(a - b, 0) and max(a, b), lane by lane.
inline Block subSat(Block a, Block b) { return lanes(a, b, [](int x, int y) { return std::max(x - y, 0); }); }
inline Block maxOf(Block a, Block b) { return lanes(a, b, [](int x, int y) { return std::max(x, y); }); }
// Bit i set where lane i is not zero.
inline unsigned laneBits(Block b)
{
    unsigned bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= unsigned(b.v[i] != 0) << i;
    }
    return bits;
}

// A running sum of bytes.
class ByteSum {
public:
    void add(Block b)
    {
        for (std::uint8_t x : b.v) {
            total_ += x;
        }
    }
    std::uint64_t total() const { return total_; }

private:
    std::uint64_t total_ = 0;
};
#endif

// 0xFF in the first n lanes (1..16), 0 in the rest.
inline Block firstLanes(int n)
{
    static constexpr std::uint8_t table[32] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                               255, 255, 255, 255, 255, 0,   0,   0,   0,   0,   0,
                                               0,   0,   0,   0,   0,   0,   0,   0,   0,   0};
    return load(table + 16 - n);
}

// 0xFF in lanes n..15 (n in 0..15), 0 below.
inline Block lanesFrom(int n)
{
    static constexpr std::uint8_t table[32] = {0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
                                               0,   0,   0,   0,   0,   255, 255, 255, 255, 255, 255,
                                               255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    return load(table + 16 - n);
}

// One block of coverage under strengths k; returns the change (never negative): erase raises
// coverage to k, restore lowers it to 255 - k.
template <bool Erase>
inline Block applyBlock(std::uint8_t* cov, Block k)
{
    const Block c = load(cov);
    if constexpr (Erase) {
        const Block d = subSat(k, c);
        store(cov, c + d);
        return d;
    } else {
        const Block d = subSat(c, ~k);
        store(cov, c - d);
        return d;
    }
}

// Applies strengths to pixels [from, n) of a run of coverage that starts on a 16-pixel block;
// k(i) gives the block of strengths at pixel i. The pixels before `from` and from n on are left
// as they are, so a stamp's row can be cut anywhere. Every change is also or-ed into `changes`
// (one byte per pixel, like cov), so the changed columns of a whole stroke are known at its end
// without finding each row's first and last change. 0 <= from < 16, from < n; cov, mask, changes
// and k must allow whole blocks up to n + kSpanSlack.
template <bool Erase, typename Strengths>
BLOOM_SCRATCH_INLINE inline SpanResult applyRange(std::uint8_t* cov, Strengths k, const std::uint8_t* mask, std::uint8_t* changes,
                                                  int from, int n)
{
    ByteSum sum;
    Block any = zeros();
    const auto step = [&](int i, Block kb) BLOOM_SCRATCH_INLINE {
        const Block d = applyBlock<Erase>(cov + i, kb);
        sum.add(d & load(mask + i));
        any = any | d;
        store(changes + i, load(changes + i) | d);
    };
    const int lastStart = (n - 1) & ~15;
    const Block head = k(0) & lanesFrom(from);
    if (lastStart == 0) {
        step(0, head & firstLanes(n));
    } else {
        step(0, head);
        for (int i = 16; i < lastStart; i += 16) {
            step(i, k(i));
        }
        step(lastStart, k(lastStart) & firstLanes(n - lastStart));
    }
    return {std::uint32_t(sum.total()), laneBits(any) != 0};
}

#if defined(BLOOM_SCRATCH_SSE2) && (defined(__GNUC__) || defined(__clang__)) && !defined(BLOOM_SCRATCH_NO_WIDE)
#define BLOOM_SCRATCH_WIDE 1
// 32-pixel blocks for the merged rows of a stroke, on processors with AVX2 (checked at run time,
// as builds target plain x86-64). The functions carry their own target, so they are written
// without lambdas, which would not inherit it.

// Bytes a caller must make accessible beyond n pixels for the wide blocks.
constexpr int kWideSlack = 31;

// Set to run the 16-pixel blocks even where the wide ones would run (the tests run both).
inline bool& wideBlocksOff()
{
    static bool off = false;
    return off;
}

// Whether the wide blocks run: the processor has them and they are not turned off.
inline bool wideBlocks()
{
    static const bool cpu = __builtin_cpu_supports("avx2");
    return cpu && !wideBlocksOff();
}

#define BLOOM_SCRATCH_AVX2 __attribute__((target("avx2"), always_inline)) inline

// The strongest of rows k[0..rows) at pixel i; rows is N, or count when N is 0.
template <int N>
BLOOM_SCRATCH_AVX2 __m256i wideStrengths(const std::uint8_t* const* k, int count, int i)
{
    const int rows = N > 0 ? N : count;
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k[0] + i));
    for (int j = 1; j < rows; ++j) {
        s = _mm256_max_epu8(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k[j] + i)));
    }
    return s;
}

// One wide block of applyRange: coverage under strengths s, the counted change summed and
// every change or-ed into any and into changes.
template <bool Erase>
BLOOM_SCRATCH_AVX2 void wideStep(std::uint8_t* cov, const std::uint8_t* mask, std::uint8_t* changes, __m256i s, __m256i& sum,
                                 __m256i& any)
{
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cov));
    __m256i d;
    if constexpr (Erase) {
        d = _mm256_subs_epu8(s, c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cov), _mm256_add_epi8(c, d));
    } else {
        d = _mm256_subs_epu8(c, _mm256_xor_si256(s, _mm256_set1_epi8(-1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cov), _mm256_sub_epi8(c, d));
    }
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask));
    sum = _mm256_add_epi64(sum, _mm256_sad_epu8(_mm256_and_si256(d, m), _mm256_setzero_si256()));
    any = _mm256_or_si256(any, d);
    const __m256i was = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(changes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(changes), _mm256_or_si256(was, d));
}

// The rows of a merged segment, for mergedRowsWide: row y's pixels [rowFrom[y - yFrom],
// rowTo[y - yFrom]) take the strongest of the stamps whose rows reach it.
struct MergedRows {
    std::uint8_t* cov = nullptr;         // coverage at pixel (0, 0), rows `stride` apart
    const std::uint8_t* mask = nullptr;  // the counted mask, laid out as cov
    std::ptrdiff_t stride = 0;
    std::uint8_t* changes = nullptr;     // or-ed changes per column
    const std::uint8_t* box = nullptr;   // the kernel's widened box, rows boxStride apart
    std::ptrdiff_t boxStride = 0;
    const std::ptrdiff_t* stampBox = nullptr;  // per stamp, the box index of pixel 0 on row 0
    const int* stampY = nullptr;               // per stamp, its centre row, rising
    int stamps = 0;                            // at most 8
    int reachY = 0;  // the kernel's half height
    const int* rowFrom = nullptr;
    const int* rowTo = nullptr;
    int yFrom = 0;
    int yTo = -1;
};

// What the merged rows did: the counted change, the changed rows (maxY < 0 when none) and the
// columns whose changes were or-ed in.
struct MergedResult {
    std::uint64_t delta = 0;
    int minY = 0;
    int maxY = -1;
    int changesFrom = 0;
    int changesTo = 0;
};

// One merged row in wide blocks: the strongest of rows k[0..rows) over [from, n) of the run at
// cov; rows is N, or count when N is 0.
template <bool Erase, int N>
BLOOM_SCRATCH_AVX2 void wideRow(std::uint8_t* cov, const std::uint8_t* const* k, int count, const std::uint8_t* mask,
                                std::uint8_t* changes, int from, int n, __m256i& sum, __m256i& any)
{
    // Lanes from f on are kept by edge + 32 - f, the first m lanes by edge + 64 - m.
    alignas(32) static constexpr std::uint8_t edge[96] = {
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
        255, 255, 255, 255, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0};
    const int lastStart = (n - 1) & ~31;
    __m256i head = _mm256_and_si256(wideStrengths<N>(k, count, 0), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(edge + 32 - from)));
    if (lastStart == 0) {
        head = _mm256_and_si256(head, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(edge + 64 - n)));
        wideStep<Erase>(cov, mask, changes, head, sum, any);
        return;
    }
    wideStep<Erase>(cov, mask, changes, head, sum, any);
    for (int i = 32; i < lastStart; i += 32) {
        wideStep<Erase>(cov + i, mask + i, changes + i, wideStrengths<N>(k, count, i), sum, any);
    }
    const __m256i tail = _mm256_and_si256(wideStrengths<N>(k, count, lastStart),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(edge + 64 - (n - lastStart))));
    wideStep<Erase>(cov + lastStart, mask + lastStart, changes + lastStart, tail, sum, any);
}

// Rows [y0, y1] of the merged rows, all reached by the same stamps (their box indices in
// stampBox[0..rows), rows being N, or count when N is 0).
template <bool Erase, int N>
BLOOM_SCRATCH_AVX2 void wideBand(const MergedRows& m, int y0, int y1, const std::ptrdiff_t* stampBox, int count, __m256i& sum,
                                 MergedResult& out)
{
    const int rows = N > 0 ? N : count;
    std::ptrdiff_t at[8];
    for (int j = 0; j < rows; ++j) {
        at[j] = stampBox[j] + std::ptrdiff_t(y0) * m.boxStride;
    }
    std::ptrdiff_t line = std::ptrdiff_t(y0) * m.stride;
    for (int y = y0; y <= y1; ++y, line += m.stride) {
        const int x0 = m.rowFrom[y - m.yFrom];
        const int x1 = m.rowTo[y - m.yFrom];
        if (x0 < x1) {
            const int a = x0 & ~31;
            const std::uint8_t* k[8];
            for (int j = 0; j < rows; ++j) {
                k[j] = m.box + (at[j] + a);
            }
            __m256i any = _mm256_setzero_si256();
            wideRow<Erase, N>(m.cov + (line + a), k, count, m.mask + (line + a), m.changes + a, x0 - a, x1 - a, sum, any);
            const bool changed = _mm256_testz_si256(any, any) == 0;
            out.minY = changed ? std::min(out.minY, y) : out.minY;
            out.maxY = changed ? y : out.maxY;
        }
        for (int j = 0; j < rows; ++j) {
            at[j] += m.boxStride;
        }
    }
}

// Applies all the merged rows in wide blocks on whole 32-pixel columns (so a row's or-ed changes
// are stored where the next row loads them), keeping the sum in vector lanes to the end.
template <bool Erase>
__attribute__((target("avx2"))) MergedResult mergedRowsWide(const MergedRows& rows)
{
    // Local copies: the byte stores below may alias anything reached through a pointer, so the
    // compiler would otherwise load all of these again on every row.
    const MergedRows m = rows;
    std::ptrdiff_t stampBox[8];
    int stampY[8];
    for (int i = 0; i < m.stamps && i < 8; ++i) {
        stampBox[i] = m.stampBox[i];
        stampY[i] = m.stampY[i];
    }
    MergedResult out;
    out.minY = m.yTo + 1;
    // The columns the rows may change, for the caller's scan of the or-ed changes.
    int spanFrom = std::numeric_limits<int>::max(), spanTo = 0;
    for (int j = 0; j <= m.yTo - m.yFrom; ++j) {
        const int some = -int(m.rowFrom[j] < m.rowTo[j]);
        spanFrom = std::min(spanFrom, (m.rowFrom[j] & some) | (std::numeric_limits<int>::max() & ~some));
        spanTo = std::max(spanTo, m.rowTo[j] & some);
    }
    out.changesFrom = spanFrom & ~31;
    out.changesTo = spanTo;
    __m256i sum = _mm256_setzero_si256();
    // Bands of rows reached by the same stamps, each run with the stamps' count fixed.
    int lo = 0, hi = 0;
    for (int y = m.yFrom; y <= m.yTo;) {
        while (hi < m.stamps && stampY[hi] - m.reachY <= y) {
            ++hi;
        }
        while (lo < hi && stampY[lo] + m.reachY < y) {
            ++lo;
        }
        int last = m.yTo;
        if (hi < m.stamps) {
            last = std::min(last, stampY[hi] - m.reachY - 1);
        }
        if (lo < hi) {
            last = std::min(last, stampY[lo] + m.reachY);
        }
        const int count = hi - lo;
        switch (count) {
        case 0: break;
        case 1: wideBand<Erase, 1>(m, y, last, stampBox + lo, count, sum, out); break;
        case 2: wideBand<Erase, 2>(m, y, last, stampBox + lo, count, sum, out); break;
        case 3: wideBand<Erase, 3>(m, y, last, stampBox + lo, count, sum, out); break;
        default: wideBand<Erase, 0>(m, y, last, stampBox + lo, count, sum, out); break;
        }
        y = last + 1;
    }
    alignas(32) std::uint64_t parts[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(parts), sum);
    out.delta = parts[0] + parts[1] + parts[2] + parts[3];
    return out;
}
#undef BLOOM_SCRATCH_AVX2
#endif

// Folds one stamp's spans into rows [0, n) of a merged segment: row j's span is
// [x - reach[j], x + reach[j] + 1) kept to [keepLo, keepHi); rows[j] grows to hold it unless it
// is empty. Plain array code, so the compiler makes it vector code.
BLOOM_SCRATCH_INLINE inline void foldSpansRows(int* __restrict from, int* __restrict to, const int* __restrict reach, int n,
                                               int x, int keepLo, int keepHi)
{
    constexpr int kAll = std::numeric_limits<int>::max() / 2;
    for (int j = 0; j < n; ++j) {
        const int xs = std::max(x - reach[j], keepLo);
        const int xe = std::min(x + reach[j] + 1, keepHi);
        // An empty span leaves the row as it is; masks rather than a branch per row.
        const int some = -int(xs < xe);
        from[j] = std::min(from[j], (xs & some) | (kAll & ~some));
        to[j] = std::max(to[j], (xe & some) | (-kAll & ~some));
    }
}

#if defined(BLOOM_SCRATCH_WIDE)
// The same built for AVX2, whose integer min and max plain x86-64 lacks.
__attribute__((target("avx2"))) inline void foldSpansWide(int* from, int* to, const int* reach, int n, int x, int keepLo, int keepHi)
{
    foldSpansRows(from, to, reach, n, x, keepLo, keepHi);
}
#endif

inline void foldSpans(int* from, int* to, const int* reach, int n, int x, int keepLo, int keepHi)
{
#if defined(BLOOM_SCRATCH_WIDE)
    if (wideBlocks()) {
        foldSpansWide(from, to, reach, n, x, keepLo, keepHi);
        return;
    }
#endif
    foldSpansRows(from, to, reach, n, x, keepLo, keepHi);
}

// Alpha a scaled by (255 - c) / 255, rounded to nearest: the exact shift form of the division.
inline std::uint32_t fadeAlpha(std::uint32_t a, std::uint32_t c)
{
    const std::uint32_t x = a * (255u - c) + 128u;
    return (x + (x >> 8)) >> 8;
}

// One row of the visible picture: each RGBA pixel with its alpha faded by its coverage. Pixels
// are handled as 32-bit words (alpha in the top byte on little-endian targets) so the loop
// vectorises; the buffers may not overlap.
inline void visibleRow(std::uint8_t* __restrict out, const std::uint8_t* __restrict rgba, const std::uint8_t* __restrict cov, int n)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (int i = 0; i < n; ++i) {
            std::uint32_t p;
            std::memcpy(&p, rgba + 4 * i, 4);
            p = (p & 0x00FFFFFFu) | (fadeAlpha(p >> 24, cov[i]) << 24);
            std::memcpy(out + 4 * i, &p, 4);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            std::memcpy(out + 4 * i, rgba + 4 * i, 3);
            out[4 * i + 3] = std::uint8_t(fadeAlpha(rgba[4 * i + 3], cov[i]));
        }
    }
}

// Sum of coverage over the counted pixels of a span (at most 16 843 009 pixels fit the result).
inline std::uint32_t maskedSum(const std::uint8_t* cov, const std::uint8_t* mask, int n)
{
    std::uint32_t sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += std::uint8_t(cov[i] & mask[i]);
    }
    return sum;
}

}  // namespace engine::scratch_rows
