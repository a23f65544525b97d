/*
 * Merges a live subject list and a live bank list into one loading, error or value state. The
 * constructor adopts both lists and subscribes before computing once; each later change rebuilds
 * the whole state and then signals.
 */
#include "subjectavailabilityprovider.h"

#include "practicerepository.h"

namespace orvane {

SubjectAvailabilityProvider::SubjectAvailabilityProvider(db::LiveQuery<QList<db::Subject>> *subjects,
                                                         db::LiveQuery<QList<db::QuestionBank>> *banks,
                                                         QObject *parent)
    : QObject(parent), m_subjects(subjects), m_banks(banks)
{
    m_subjects->setParent(this);
    m_banks->setParent(this);
    connect(m_subjects, &db::LiveQueryBase::changed, this, &SubjectAvailabilityProvider::recompute);
    connect(m_banks, &db::LiveQueryBase::changed, this, &SubjectAvailabilityProvider::recompute);
    // A list that already has its value may not signal again soon, so the first state is computed
    // here.
    recompute();
}

void SubjectAvailabilityProvider::recompute()
{
    if (m_subjects->hasError() || m_banks->hasError()) {
        m_loading = false;
        m_error = m_subjects->hasError() ? m_subjects->error() : m_banks->error();
        // An older combination is dropped, so value() is never filled beside an error.
        m_value.reset();
    } else if (!m_subjects->value() || !m_banks->value()) {
        m_loading = true;
        m_error.clear();
        m_value.reset();
    } else {
        m_loading = false;
        m_error.clear();
        m_value = PracticeRepository::combineSubjectsAndBanks(*m_subjects->value(), *m_banks->value());
    }
    emit changed();
}

} // namespace orvane
