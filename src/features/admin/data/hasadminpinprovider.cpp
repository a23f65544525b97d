#include "hasadminpinprovider.h"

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
    const bool wasLoading = m_loading && m_error.isEmpty() && !m_value;
    m_loading = true;
    m_error.clear();
    m_value.reset();
    if (!wasLoading) emit changed();

    // The application object outlives this holder; the guard drops a late answer.
    m_read().then(QCoreApplication::instance(), [self = QPointer(this), generation](QFuture<bool> answer) {
        if (!self || generation != self->m_generation) return;
        self->m_loading = false;
        try {
            answer.waitForFinished(); // rethrows the read's error
            if (answer.resultCount() == 0) throw std::runtime_error("The read was cancelled.");
            self->m_value = answer.result();
        } catch (const std::exception &e) {
            self->m_error = QString::fromUtf8(e.what());
        } catch (...) {
            self->m_error = QStringLiteral("Unknown error.");
        }
        emit self->changed();
    });
}

} // namespace orvane
