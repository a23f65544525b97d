/*
 * Holds the calculator's entry as text and turns it into a number only when an operation needs
 * one. press() maps a key to an edit or an operation. applyOperator() parks the left operand and
 * the operator in m_stored and m_pending, and a later operator or equals() computes with them.
 * m_freshEntry marks a display that the next digit replaces instead of extending; results and
 * errors set it.
 */
#include "calculatorengine.h"

#include <cmath>

namespace orvane {

namespace {

// Doubles as the error state: the methods recognise an error by comparing m_display with this
// text.
const QString errorText = QStringLiteral("Error");
// Counts characters, so a point or a minus sign takes the room of a digit.
constexpr int maxEntryLength = 14;

// Nothing for a division by zero, the only arithmetic error.
std::optional<double> compute(double left, CalculatorEngine::Operator op, double right)
{
    switch (op) {
    case CalculatorEngine::Operator::add: return left + right;
    case CalculatorEngine::Operator::subtract: return left - right;
    case CalculatorEngine::Operator::multiply: return left * right;
    case CalculatorEngine::Operator::divide:
        // Also catches -0.0, which compares equal to 0.
        if (right == 0) return std::nullopt;
        return left / right;
    }
    return std::nullopt;
}

} // namespace

QString CalculatorEngine::formatNumber(double value)
{
    if (!std::isfinite(value)) return errorText;
    // The bound keeps the cast within qint64. Negative zero passes through here too and comes out
    // as "0".
    if (value == std::trunc(value) && std::fabs(value) < 1e12) return QString::number(qint64(value));

    // The exponent of the value rounded to 10 significant digits.
    const QString scientific = QString::number(value, 'e', 9);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    // Taken from the rounded text, because rounding can raise the exponent: 999999.99999999
    // becomes 1.000000000e+06, so the exponent is 6 and not 5.
    const int exponent = scientific.mid(e + 1).toInt();
    if (exponent < -6 || exponent > 9) {
        // Left whole: trailing zeros here belong to the mantissa or the exponent.
        return scientific.left(e) + QLatin1Char('e') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
               QString::number(std::abs(exponent));
    }
    // The decimals fill up to 10 significant digits: 1234.5 has exponent 3, so 6 decimals give
    // "1234.500000", trimmed to "1234.5".
    QString plain = QString::number(value, 'f', 9 - exponent);
    // With exponent 9 there are no decimals, and the last zero of "1234567890" must stay.
    if (plain.contains(QLatin1Char('.'))) {
        while (plain.endsWith(QLatin1Char('0'))) plain.chop(1);
        if (plain.endsWith(QLatin1Char('.'))) plain.chop(1);
    }
    return plain;
}

QString CalculatorEngine::symbol(Operator op)
{
    switch (op) {
    case Operator::add: return QStringLiteral("+");
    case Operator::subtract: return QStringLiteral("\u2212");
    case Operator::multiply: return QStringLiteral("\u00D7");
    case Operator::divide: return QStringLiteral("\u00F7");
    }
    return {};
}

// Nothing while "Error" is shown, since that text does not parse as a number.
std::optional<double> CalculatorEngine::displayValue() const
{
    bool ok = false;
    const double value = m_display.toDouble(&ok); // C locale, whatever the system's
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Drops the pending operation as well, so the next digit starts a new calculation.
void CalculatorEngine::showError()
{
    m_display = errorText;
    m_stored.reset();
    m_pending.reset();
    m_history.clear();
    m_freshEntry = true;
}

void CalculatorEngine::digit(int value)
{
    if (value < 0 || value > 9) return;
    const QChar d = QLatin1Char(char('0' + value));
    if (m_display == errorText || m_freshEntry) {
        m_display = d;
        m_freshEntry = false;
    } else if (m_display == QLatin1String("0")) {
        // Replaces a lone zero, so entries get no leading zeros.
        m_display = d;
    } else if (m_display.size() < maxEntryLength) {
        m_display += d;
    }
}

void CalculatorEngine::point()
{
    if (m_display == errorText || m_freshEntry) {
        m_display = QStringLiteral("0.");
        m_freshEntry = false;
    } else if (!m_display.contains(QLatin1Char('.'))) {
        m_display += QLatin1Char('.');
    }
}

void CalculatorEngine::toggleSign()
{
    if (m_display == QLatin1String("0") || m_display == errorText) return;
    if (m_display.startsWith(QLatin1Char('-')))
        m_display.remove(0, 1);
    else
        m_display.prepend(QLatin1Char('-'));
}

void CalculatorEngine::applyOperator(Operator op)
{
    const std::optional<double> value = displayValue();
    if (!value) return;
    // A second operator in a row only replaces the first: 2 + × 3 = gives 6, because m_freshEntry
    // is still set when × arrives.
    if (!m_stored || !m_pending || m_freshEntry) {
        m_stored = *value;
    } else {
        const std::optional<double> result = compute(*m_stored, *m_pending, *value);
        if (!result) {
            showError();
            return;
        }
        // Gives the left-to-right order: in 2 + 3 × 4 =, pressing × stores 5 and the result is 20.
        // The stored value keeps full precision; only the display is rounded.
        m_stored = *result;
        m_display = formatNumber(*result);
    }
    m_pending = op;
    m_history = formatNumber(*m_stored) + QLatin1Char(' ') + symbol(op);
    m_freshEntry = true;
}

void CalculatorEngine::equals()
{
    const std::optional<double> value = displayValue();
    if (!m_stored || !m_pending || !value) return;
    const std::optional<double> result = compute(*m_stored, *m_pending, *value);
    if (!result) {
        m_display = errorText; // the history line keeps the pending expression
    } else {
        m_history = formatNumber(*m_stored) + QLatin1Char(' ') + symbol(*m_pending) + QLatin1Char(' ') +
                    formatNumber(*value) + QStringLiteral(" =");
        m_display = formatNumber(*result);
    }
    // The result now lives only in the display, from where a following operator reads it back as
    // its left operand.
    m_stored.reset();
    m_pending.reset();
    m_freshEntry = true;
}

void CalculatorEngine::squareRoot()
{
    const std::optional<double> value = displayValue();
    if (!value || *value < 0) {
        showError();
        return;
    }
    // The operand and operator stay, so the root can be the right operand.
    m_history = QStringLiteral("\u221A(") + formatNumber(*value) + QLatin1Char(')');
    m_display = formatNumber(std::sqrt(*value));
    m_freshEntry = true;
}

void CalculatorEngine::backspace()
{
    if (m_display == errorText || m_freshEntry) {
        m_display = QStringLiteral("0");
        // The zero counts as a typed entry from here on.
        m_freshEntry = false;
    } else if (m_display.size() < 2 || (m_display.size() == 2 && m_display.startsWith(QLatin1Char('-')))) {
        // "-7" becomes "0", as a lone minus sign would not parse.
        m_display = QStringLiteral("0");
    } else {
        m_display.chop(1);
    }
}

void CalculatorEngine::clear()
{
    m_display = QStringLiteral("0");
    m_history.clear();
    m_stored.reset();
    m_pending.reset();
    m_freshEntry = false;
}

bool CalculatorEngine::press(const QString &key)
{
    if (key.size() != 1) return false;
    const QChar k = key.front();
    if (k >= QLatin1Char('0') && k <= QLatin1Char('9')) {
        digit(k.unicode() - '0');
        return true;
    }
    // Minus is U+2212 here; the ASCII hyphen falls through to false. A known key returns true even
    // if it changes nothing, such as a second point.
    switch (k.unicode()) {
    case '.': point(); return true;
    case 0x00B1: toggleSign(); return true;
    case '+': applyOperator(Operator::add); return true;
    case 0x2212: applyOperator(Operator::subtract); return true;
    case 0x00D7: applyOperator(Operator::multiply); return true;
    case 0x00F7: applyOperator(Operator::divide); return true;
    case '=': equals(); return true;
    case 0x221A: squareRoot(); return true;
    case 0x232B: backspace(); return true;
    case 'C': clear(); return true;
    default: return false;
    }
}

} // namespace orvane
