#pragma once

#include <QString>

#include <optional>

namespace orvane {

// The exam's four-function calculator without its dialog: one operation per key, the
// display and history line as outputs. Evaluates strictly left to right in double
// precision; a division by zero or the root of a negative number shows "Error".
class CalculatorEngine {
public:
    enum class Operator { add, subtract, multiply, divide };

    [[nodiscard]] QString display() const { return m_display; }
    [[nodiscard]] QString history() const { return m_history; }

    void digit(int value); // 0-9
    void point();
    void toggleSign();     // "±"
    void applyOperator(Operator op);
    void equals();
    void squareRoot();     // "√"
    void backspace();      // "⌫"
    void clear();          // "C"

    // The key with this label: "0"-"9", ".", "±", "+", "−", "×", "÷", "=", "√", "⌫", "C".
    // False (and nothing changes) for any other text.
    bool press(const QString &key);

    // 10 significant digits: whole numbers below 10^12 as integers, plain notation for
    // exponents -6 to 9, exponent notation outside; trailing zeros of a plain decimal dropped.
    [[nodiscard]] static QString formatNumber(double value);
    [[nodiscard]] static QString symbol(Operator op);

private:
    [[nodiscard]] std::optional<double> displayValue() const;
    void showError();

    QString m_display = QStringLiteral("0");
    QString m_history;
    std::optional<double> m_stored;
    std::optional<Operator> m_pending;
    bool m_freshEntry = false;
};

} // namespace orvane
