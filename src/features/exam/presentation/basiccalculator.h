#pragma once

#include "features/exam/data/calculatorengine.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane {

// The calculator dialog's state: one CalculatorEngine, started afresh for every opening.
class BasicCalculator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString display READ display NOTIFY changed)
    Q_PROPERTY(QString history READ history NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] QString display() const { return m_engine.display(); }
    [[nodiscard]] QString history() const { return m_engine.history(); }

    // A key of the keypad by its label ("7", "÷", "⌫", ...); other texts change nothing.
    Q_INVOKABLE void press(const QString &key);
    Q_INVOKABLE void reset();

signals:
    void changed();

private:
    CalculatorEngine m_engine;
};

} // namespace orvane
