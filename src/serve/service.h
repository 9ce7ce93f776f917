// skorvel-serve's work: one skorvel run per request of SKORVEL.COM, one node's runs in turn.
#pragma once

#include "serve/settings.h"

namespace skorvel::serve {

/// Watches the exchange directory (inotify: no work at all while no request comes), answers the
/// requests already waiting and removes old answers first, then answers each new request. A
/// node's request that comes while its run goes on is taken by the next run; different nodes
/// run side by side. SIGTERM or SIGINT: no new run starts, the runs going on end and are
/// answered, then it returns 0. One line per request on the standard error. 1 when the
/// directory cannot be watched, with a line saying why.
int Serve(const Settings& settings);

}  // namespace skorvel::serve
