// The connectivity interface's QObject part (its signal, compiled by moc), linked into the
// application and into the host alike: the component sends the signal the application connects to.

#include <connectivity/connectivity.h>

namespace connectivity {

Connectivity::~Connectivity() = default;

}  // namespace connectivity
