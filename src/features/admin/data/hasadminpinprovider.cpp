/*
 * Keeps the newest answer of one asynchronous yes-or-no read and signals its changes. Each
 * invalidate raises the generation number, so that only the read started last may settle the
 * state.
 */
#include "hasadminpinprovider.h"

#include "core/utils/continuation.h"

#include <QCoreApplication>
#include <QPointer>

#include <stdexcept>

namespace orvane {

HasAdminPinProvider::HasAdminPinProvider(Read read, QObject *parent) : QObject(parent), m_read(std::move(read)) {}

void HasAdminPinProvider::load()
{
    if (m_started) return;
    invalidate();
}

void HasAdminPinProvider::invalidate()
{
    m_started = true;
    const int generation = ++m_generation;
    // Already true before the first read, so neither that read nor one replacing a pending read
    // signals a loading state that has not changed.
    const bool wasLoading = m_loading && m_error.isEmpty() && !m_value;
    m_loading = true;
    m_error.clear();
    m_value.reset();
    if (!wasLoading) emit changed();

    // A later read drops the answer of this one.
    const auto settle = [generation](HasAdminPinProvider *self, std::optional<bool> value, const QString &error) {
        if (generation != self->m_generation) return;
        self->m_loading = false;
        self->m_value = value;
        self->m_error = error;
        emit self->changed();
    };
    whenDone(
        m_read(), this, [settle](HasAdminPinProvider *self, bool exists) { settle(self, exists, {}); },
        [settle](HasAdminPinProvider *self, const QString &error) { settle(self, std::nullopt, error); });
}

} // namespace orvane
