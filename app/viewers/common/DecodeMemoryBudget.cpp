#include "DecodeMemoryBudget.h"

#include <algorithm>
#include <utility>

DecodeMemoryBudget::Reservation::Reservation(Reservation &&other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
{
}

DecodeMemoryBudget::Reservation &DecodeMemoryBudget::Reservation::operator=(Reservation &&other) noexcept
{
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

DecodeMemoryBudget::Reservation::~Reservation()
{
    release();
}

void DecodeMemoryBudget::Reservation::release()
{
    if (m_budget)
        m_budget->give(m_bytes);
    m_budget = nullptr;
    m_bytes = 0;
}

DecodeMemoryBudget::DecodeMemoryBudget(qint64 totalBytes)
    : m_total(std::max<qint64>(0, totalBytes))
{
}

DecodeMemoryBudget &DecodeMemoryBudget::shared()
{
    static DecodeMemoryBudget budget;
    return budget;
}

DecodeMemoryBudget::Reservation DecodeMemoryBudget::reserve(qint64 bytes, std::chrono::milliseconds wait)
{
    if (bytes <= 0 || bytes > m_total)
        return Reservation();
    std::unique_lock lock(m_mutex);
    if (!m_freed.wait_for(lock, wait, [&] { return m_reserved + bytes <= m_total; }))
        return Reservation();
    m_reserved += bytes;
    m_peak = std::max(m_peak, m_reserved);
    return Reservation(this, bytes);
}

void DecodeMemoryBudget::give(qint64 bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_reserved -= bytes;
    }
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
