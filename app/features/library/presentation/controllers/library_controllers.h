#pragma once

// The question-bank library's controllers: registered by the pages' bindings for creation on first
// use, and never looked up (the pages hold no data), so none is ever made.

#include <framework/controller.h>

class LibraryController : public framework::Controller {};
class QuestionsSystemControllers : public framework::Controller {};
class PreQuestionsControllers : public framework::Controller {};
class SubjectControllers : public framework::Controller {};
