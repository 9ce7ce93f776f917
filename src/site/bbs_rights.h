// The first step of every program: started as root, it takes on the BBS's owner before it reads
// an option, opens a file or writes a log line.
#pragma once

#include "dos/process_rights.h"

namespace skorvel {

/// Started as root, sets up the drives from SKORVEL_DRIVES and the working directory and takes
/// on the owner of the directory RA names (dos::TakeOnBbsRights); drives that cannot be set up
/// leave the owner unknown, their own line saying why. Started as any other user, does nothing
/// (kNotRoot). Shows nothing: each program says what the outcome means for it.
dos::BbsRights TakeOnBbsRightsFirst();

}  // namespace skorvel
