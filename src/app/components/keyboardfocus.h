#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace orvane {

// Keyboard moves the shared controls use: arrow keys inside a group of sibling controls
// (a chip row, a segmented switch, the question palette's grid).
class KeyboardFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Gives the focus to the focusable sibling steps places after (or before) from, the way
    // an arrow key moves inside a group. False past either end, so the key can do something
    // else there.
    Q_INVOKABLE bool moveAmongSiblings(QQuickItem *from, bool forward, int steps = 1) const;
};

} // namespace orvane
