#pragma once

#include "core/database/connection.h"

#include <string>

namespace orvane::rescoring {

// Counts the correct answers of the papers that `papers` (a condition on exam_sessions) picks
// again, as a submission counts them: the rows whose question exists and whose choice equals
// its key as it stands now. Answers the number of papers counted.
template <class... Args> int recountCorrectAnswers(db::Connection &c, const std::string &papers, const Args &...args)
{
    c.execute("UPDATE exam_sessions SET correct_count = (SELECT COUNT(*) FROM session_answers sa "
              "JOIN questions q ON q.id = sa.question_id "
              "WHERE sa.session_id = exam_sessions.id AND sa.selected_option = q.correct_option) WHERE " +
                  papers,
              args...);
    return c.changes();
}

} // namespace orvane::rescoring
