/*
 * Marks one longest strictly increasing run in O(n log n), which lets applyDiff move as few rows
 * as possible.
 */
#include "keyedlistmodel.h"

#include <algorithm>

namespace orvane {

QList<bool> KeyedListModel::longestIncreasing(const QList<qsizetype> &sequence)
{
    // Patience sorting: tails[k] is the position ending the best run of length k + 1.
    QList<qsizetype> tails;
    QList<qsizetype> before(sequence.size(), -1);
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        // lower_bound makes an equal value replace a tail, not extend the run, so the run stays
        // strict. For {2, 0, 1}, tails goes [0], [1], [1, 2], giving {false, true, true}.
        const auto at = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                         [&](qsizetype pos, qsizetype value) { return sequence[pos] < value; });
        const qsizetype length = at - tails.begin();
        if (length > 0) before[i] = tails[length - 1];
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QList<bool> member(sequence.size(), false);
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = before[i]) member[i] = true;
    return member;
}

} // namespace orvane
