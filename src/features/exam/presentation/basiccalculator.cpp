/*
 * Passes keys to the calculator engine and tells the view to reread it.
 */
#include "basiccalculator.h"

namespace orvane {

void BasicCalculator::press(const QString &key)
{
    if (m_engine.press(key)) emit changed();
}

void BasicCalculator::reset()
{
    m_engine = CalculatorEngine();
    emit changed();
}

} // namespace orvane
