#pragma once

#include <framework/router.h>

#include <vector>

// The route table: every named screen with the binding that registers its controllers.
const std::vector<framework::Route>& getPages();
