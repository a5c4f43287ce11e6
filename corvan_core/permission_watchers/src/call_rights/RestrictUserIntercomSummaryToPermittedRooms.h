#pragma once

#include "UserIntercomSummary.h"

class Engine;

// The summary with only the rooms in which its own user holds the matching
// intercom right: listening for the audio he receives, talking for the audio
// he streams, watching and streaming video for the cameras. A null summary
// stays null.
UserIntercomSummary restrictUserIntercomSummaryToPermittedRooms(Engine *engine, const UserIntercomSummary &summary);
