#pragma once

// The bindings of the question-bank library's routes: each registers its page's controller for
// creation on first use. "/SelectSectionPage"'s binding registers an instance of its own class.

#include "features/library/presentation/controllers/library_controllers.h"

#include <framework/registry.h>

struct LibraryBinding {
  static void dependencies() {
    framework::Registry::addLazily<LibraryController>([] { return new LibraryController; });
  }
};

struct QuestionsSystemBinding {
  static void dependencies() {
    framework::Registry::addLazily<QuestionsSystemControllers>(
        [] { return new QuestionsSystemControllers; });
  }
};

struct DepartmentBinding {
  static void dependencies() {
    framework::Registry::addLazily<DepartmentBinding>([] { return new DepartmentBinding; });
  }
};

struct PreQuestionsBinding {
  static void dependencies() {
    framework::Registry::addLazily<PreQuestionsControllers>(
        [] { return new PreQuestionsControllers; });
  }
};

struct SubjectBinding {
  static void dependencies() {
    framework::Registry::addLazily<SubjectControllers>([] { return new SubjectControllers; });
  }
};
