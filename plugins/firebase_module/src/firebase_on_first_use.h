#pragma once

// The host's stand-ins for the Cloud Firestore and Firebase Auth components: each loads its
// component module on first use and passes every call on to the component the module makes.

#include "component_module.h"

#include <firebase_auth/firebase_auth.h>
#include <firestore/firestore.h>

#include <memory>

namespace plugins {

// The Firebase module, tamrel_firebase beside the program.
ComponentModule& firebaseModule();

// Stand-ins over `module` (which outlives them). A module that cannot be loaded makes every call
// fail: Firestore's with "unavailable" (a live query through its error listener), Firebase
// Authentication's with "internal-error".
std::shared_ptr<firestore::Firestore> firestoreOnFirstUse(ComponentModule& module);
std::shared_ptr<firebase_auth::FirebaseAuth> firebaseAuthOnFirstUse(ComponentModule& module);

}  // namespace plugins
