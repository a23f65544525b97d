/*
 * Ties a live query to its shared subscription: destruction clears the target under the mutex, so
 * later deliveries are dropped.
 */
#include "livequery.h"

namespace orvane::db {

LiveQueryBase::LiveQueryBase(QObject *parent) : QObject(parent)
{
    m_subscription->target = this;
}

LiveQueryBase::~LiveQueryBase()
{
    std::lock_guard lock(m_subscription->mutex);
    m_subscription->target = nullptr;
}

void LiveQueryBase::setError(const QString &error)
{
    m_loading = false;
    m_error = error;
    emit changed();
}

} // namespace orvane::db
