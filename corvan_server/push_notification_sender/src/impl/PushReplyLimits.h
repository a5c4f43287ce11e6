#pragma once

#include <QtGlobal>

class QNetworkReply;

namespace push_notification_sender_impl {

// What a push service or the push-token service may make us wait for and
// hold: a reply that takes longer, or whose body grows larger, or that
// sends the request elsewhere, is aborted and finishes with an error.
class PushReplyLimits
{
public:
    static constexpr qint64 TimeoutInMillis = 30000;
    // Their answers are short JSON objects.
    static constexpr qint64 MaxBodyBytes = 65536;

    // Applies the limits to a reply just made by a manager that follows no
    // redirect; the deadline goes by the thread's steady GreenTimer clock.
    static void apply(QNetworkReply *reply);
};

} // namespace push_notification_sender_impl
