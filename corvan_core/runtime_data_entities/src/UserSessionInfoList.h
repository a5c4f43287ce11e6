#pragma once

#include "UserSessionInfo.h"

#include <QList>

// The sessions of one user, in the order in which they were listed.
using UserSessionInfoList = QList<UserSessionInfo>;
