#pragma once

#include "core/Processes.h"

namespace pb::testkit {

// The program's end over a broken installation, counted instead of ending the test's process.
class RecordingInstallationExit final : public BrokenInstallationExit
{
public:
    void endProgram() override { ++ends; }

    int ends = 0;
};

} // namespace pb::testkit
