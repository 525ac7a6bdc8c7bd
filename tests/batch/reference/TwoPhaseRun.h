#pragma once
// The two-phase run, the reference of the differential test (see TwoPhaseRun.cpp).

#include "batch/BatchRun.h"

namespace vantor::reference {

RunOutcome RunTwoPhase(Session& session, const RunSettings& settings, RunEnvironment& env);

} // namespace vantor::reference
