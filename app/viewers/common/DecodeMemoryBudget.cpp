/*
 * Limits how many bytes callers may hold at once by counting reservations; it allocates nothing
 * itself. A successful reserve returns a move-only Reservation that gives its bytes back on
 * release or destruction, so the budget must outlive it.
 */
#include "DecodeMemoryBudget.h"

#include <algorithm>
#include <utility>

DecodeMemoryBudget::Reservation::Reservation(Reservation &&other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
    , m_large(std::exchange(other.m_large, false))
{
}

DecodeMemoryBudget::Reservation &DecodeMemoryBudget::Reservation::operator=(Reservation &&other) noexcept
{
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_large = std::exchange(other.m_large, false);
    }
    return *this;
}

DecodeMemoryBudget::Reservation::~Reservation()
{
    release();
}

void DecodeMemoryBudget::Reservation::release()
{
    // Clearing the budget pointer afterwards makes a second release harmless.
    if (m_budget)
        m_budget->give(m_bytes, m_large);
    m_budget = nullptr;
    m_bytes = 0;
    m_large = false;
}

// With all three limits equal, no accepted request counts as large.
DecodeMemoryBudget::DecodeMemoryBudget(qint64 totalBytes)
    : DecodeMemoryBudget(totalBytes, totalBytes, totalBytes)
{
}

DecodeMemoryBudget::DecodeMemoryBudget(qint64 totalBytes, qint64 largeShareBytes, qint64 ordinaryBytes)
    : m_total(std::max<qint64>(0, totalBytes))
    , m_largeShare(std::clamp<qint64>(largeShareBytes, 0, m_total))
    , m_ordinary(std::clamp<qint64>(ordinaryBytes, 0, m_largeShare))
{
}

DecodeMemoryBudget &DecodeMemoryBudget::shared()
{
    static DecodeMemoryBudget budget(kTotalBytes, kLargeShareBytes, kOrdinaryBytes);
    return budget;
}

DecodeMemoryBudget::Reservation DecodeMemoryBudget::reserve(qint64 bytes, std::chrono::milliseconds wait)
{
    if (bytes <= 0 || bytes > m_largeShare)
        return Reservation();
    // With limits of 100 total, 60 large and 20 ordinary, a request for 30 is large. If large ones
    // already hold 40, it waits, since 70 exceeds 60 although the total has room.
    const bool large = bytes > m_ordinary;
    std::unique_lock lock(m_mutex);
    const auto fits = [&] {
        return m_reserved + bytes <= m_total && (!large || m_largeReserved + bytes <= m_largeShare);
    };
    if (!m_freed.wait_for(lock, wait, fits))
        return Reservation();
    m_reserved += bytes;
    if (large)
        m_largeReserved += bytes;
    m_peak = std::max(m_peak, m_reserved);
    return Reservation(this, bytes, large);
}

void DecodeMemoryBudget::give(qint64 bytes, bool large)
{
    {
        std::lock_guard lock(m_mutex);
        m_reserved -= bytes;
        if (large)
            m_largeReserved -= bytes;
    }
    // Waiters need different amounts, so all are woken to test again.
    m_freed.notify_all();
}

qint64 DecodeMemoryBudget::reservedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_reserved;
}

qint64 DecodeMemoryBudget::peakReservedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_peak;
}
