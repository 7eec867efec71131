#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>

// The memory that page decodes running at the same time may take together,
// counted in bytes. A decode reserves what it will need, from the size its
// file's header states, before it allocates anything, and gives it back when
// it is done: while the budget is taken it waits, and a decode that could
// never fit is refused at once. So however many pages of a book are decoded
// at once, and whatever sizes their headers state, the decodes together stay
// within one bound.
class DecodeMemoryBudget {
public:
    // What all page decodes of the program may hold at once: one page at the
    // second decoder's cap beside a few ordinary pages.
    static constexpr qint64 kTotalBytes = 192ll * 1024 * 1024;
    // The most one decode may hold (a page at the second decoder's cap
    // takes about 130 MB), and what the large ones hold together.
    static constexpr qint64 kLargeShareBytes = kTotalBytes / 4 * 3;
    // A decode up to this is an ordinary page's (a 2,900 × 2,900 page read
    // whole): the 48 MB the large ones leave are for these.
    static constexpr qint64 kOrdinaryBytes = kTotalBytes / 6;

    // A held part of the budget; given back when it goes.
    class Reservation {
    public:
        Reservation() = default;
        Reservation(Reservation &&other) noexcept;
        Reservation &operator=(Reservation &&other) noexcept;
        Reservation(const Reservation &) = delete;
        Reservation &operator=(const Reservation &) = delete;
        ~Reservation();

        // Whether the bytes were granted.
        bool isValid() const { return m_budget != nullptr; }
        qint64 bytes() const { return m_bytes; }
        void release();

    private:
        friend class DecodeMemoryBudget;
        Reservation(DecodeMemoryBudget *budget, qint64 bytes, bool large)
            : m_budget(budget)
            , m_bytes(bytes)
            , m_large(large)
        {
        }
        DecodeMemoryBudget *m_budget = nullptr;
        qint64 m_bytes = 0;
        bool m_large = false;
    };

    // A budget without shares: any decode may take the whole of it.
    explicit DecodeMemoryBudget(qint64 totalBytes = kTotalBytes);
    // A fair budget: one decode holds at most `largeShareBytes`, and those
    // over `ordinaryBytes` hold at most that together.
    DecodeMemoryBudget(qint64 totalBytes, qint64 largeShareBytes, qint64 ordinaryBytes);

    // The budget the page decoders share.
    static DecodeMemoryBudget &shared();

    // Reserves `bytes`, waiting at most `wait` for others to give theirs
    // back. An invalid reservation when the bytes are not positive, exceed
    // the most one decode may hold, or did not become free in time.
    Reservation reserve(qint64 bytes, std::chrono::milliseconds wait);

    qint64 totalBytes() const { return m_total; }
    // The most one reservation may take.
    qint64 largestReservation() const { return m_largeShare; }
    qint64 reservedBytes() const;
    // The most ever held at once (for measurements and tests).
    qint64 peakReservedBytes() const;

private:
    void give(qint64 bytes, bool large);

    const qint64 m_total;
    const qint64 m_largeShare;
    const qint64 m_ordinary;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    qint64 m_reserved = 0;
    qint64 m_largeReserved = 0;
    qint64 m_peak = 0;
};
