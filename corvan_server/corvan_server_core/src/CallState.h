#pragma once

#include <QtGlobal>

// Where a call stands in the call manager's list.
enum class CallState : qint32 {
    // The callee's sessions are rung; nobody answered yet.
    Ringing = 0,
    // One session of the callee took the call.
    Accepted = 1,
    // Over; the record goes at the next tick.
    Ended = 2,
};
