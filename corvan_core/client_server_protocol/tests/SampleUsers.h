/*
 * Gives the user message tests fixed users to write and compare with, as inline constants that
 * several sources can include without defining them twice.
 */
#pragma once

#include "GlobalPermissions.h"
#include "User.h"
#include "UserProperties.h"

#include <QDate>
#include <QString>

// Two users, with and without their password hash, for the tests of the
// user messages.
inline const UserProperties Profile(QString(), QStringLiteral("Alice"), QString(), QStringLiteral("Liddell"), QString(),
                                    QDate(1990, 5, 4), QString(), QString(), QString(), {},
                                    {QStringLiteral("alice@example.org")}, {}, {}, GlobalPermissions(), true, false);
inline const QString PasswordHash = QStringLiteral("5bc321d213e91c51bdc9f308e3206873acf1293f");
// Profile and PasswordHash have to stay above the users, which copy from them while being
// initialized.
inline const User Alice(42, QStringLiteral("alice"), PasswordHash, UserStatus::Active, true, Profile,
                        Q_INT64_C(1765700000000), Q_INT64_C(1765700000001));
// Must equal Alice in all but the hash, or comparisons would fail for another reason.
inline const User AliceWithoutHash(42, QStringLiteral("alice"), QString(), UserStatus::Active, true, Profile,
                                   Q_INT64_C(1765700000000), Q_INT64_C(1765700000001));
// Differs from Alice in status, flag and profile, and its two times are equal.
inline const User Bob(9, QStringLiteral("bob"), PasswordHash, UserStatus::Suspended, false, UserProperties(),
                      Q_INT64_C(1765600000000), Q_INT64_C(1765600000000));
inline const User BobWithoutHash(9, QStringLiteral("bob"), QString(), UserStatus::Suspended, false, UserProperties(),
                                 Q_INT64_C(1765600000000), Q_INT64_C(1765600000000));
