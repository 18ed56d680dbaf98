#pragma once

struct StudentApiData;

// Prints on standard error what students sent from the lesson and exam pages since the last call:
// comments, attendance and exam marks, one line each.
void printLessonRecords(const StudentApiData& data);
