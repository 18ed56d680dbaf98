#include "instructor_ids.h"

namespace {

InstructorIds::Lookup& installed() {
  static InstructorIds::Lookup lookup;
  return lookup;
}

}  // namespace

void InstructorIds::setLookup(Lookup lookup) { installed() = std::move(lookup); }

bool InstructorIds::hasLookup() { return static_cast<bool>(installed()); }

QCoro::Task<std::optional<InstructorIdAnswer>> InstructorIds::forCourse(qint64 courseId) {
  // A copy: the lookup may be replaced while its answer is awaited.
  const Lookup lookup = installed();
  if (!lookup) co_return std::nullopt;
  co_return co_await lookup(courseId);
}
