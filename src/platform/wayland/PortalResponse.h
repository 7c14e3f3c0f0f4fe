#pragma once

#include <QString>
#include <cstdint>

// How a request to the desktop portal ended.
enum class PortalOutcome {
    Done,        // the portal did what was asked and answered with its results
    Cancelled,   // the user cancelled the portal's dialog
    Failed,      // the portal gave up
    NoBus,       // there is no session bus to reach the portal by
    Refused,     // the call itself failed: no portal, no such interface, or an error
    PortalGone,  // the portal left the bus before it answered
};

// The outcome that the code of a Request's Response signal stands for.
PortalOutcome OutcomeOfResponse(uint32_t code);

// The object path at which the portal will announce the answer to the request of this
// token from the connection with this unique name.
QString ResponsePath(const QString& uniqueName, const QString& token);
