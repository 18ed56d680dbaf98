// The authentication error, shared by the component and the host's stand-in that loads it: the
// stand-in reports a component that cannot be loaded with it.

#include <firebase_auth/firebase_auth.h>

namespace firebase_auth {

AuthError::AuthError(QString code, QString message)
    : std::runtime_error((code + ": " + message).toStdString()),
      code_(std::move(code)),
      message_(std::move(message)) {}

}  // namespace firebase_auth
