#include "keyboardfocus.h"

#include <QQuickItem>

namespace orvane {

bool KeyboardFocus::moveAmongSiblings(QQuickItem *from, bool forward, int steps) const
{
    if (!from || !from->parentItem() || steps < 1) return false;
    QList<QQuickItem *> group;
    for (QQuickItem *sibling : from->parentItem()->childItems())
        if (sibling == from || (sibling->isVisible() && sibling->isEnabled() && sibling->activeFocusOnTab()))
            group << sibling;
    const qsizetype to = group.indexOf(from) + (forward ? steps : -steps);
    if (to < 0 || to >= group.size()) return false;
    // A Tab reason, so the control shows its focus ring as after a Tab press.
    group[to]->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

} // namespace orvane
