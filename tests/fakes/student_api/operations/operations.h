#pragma once

// Declares addXxxOperations() for every area listed in areas.def.

class FakeStudentApi;
struct StudentApiData;

#define TAMREL_FAKE_STUDENT_API_AREA(Name) \
  void add##Name##Operations(FakeStudentApi& api, StudentApiData& data);
#include "areas.def"
#undef TAMREL_FAKE_STUDENT_API_AREA
