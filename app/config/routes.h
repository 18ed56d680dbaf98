#pragma once

#include <framework/router.h>

#include <vector>

// The route names of the application, each written once here. Screens open routes by these
// names only.
namespace Routes {
inline constexpr char splash[] = "/";
inline constexpr char signInScreen[] = "/signInScreen";
inline constexpr char signUpScreen[] = "/signUpScreen";
inline constexpr char dashboardScreen[] = "/dashboardScreen";
inline constexpr char homeScreen[] = "/homeScreen";
inline constexpr char settings[] = "/settings";
inline constexpr char library[] = "/library";
inline constexpr char yearsQuestionsPage[] = "/YearsQuestionsPage";
inline constexpr char selectSectionPage[] = "/SelectSectionPage";
inline constexpr char previousYearsPage[] = "/PreviousYearsPage";
inline constexpr char subjectScreen[] = "/SubjectScreen";
inline constexpr char updateMyFile[] = "/UpdateMyFile";
inline constexpr char myFile[] = "/MyFile";
inline constexpr char coursesScreen[] = "/CoursesScreen";
inline constexpr char courseDetailsScreen[] = "/CourseDetailsScreen";
inline constexpr char videoScreen[] = "/VideoScreen";
inline constexpr char videoPlayerScreen[] = "/VideoPlayerScreen";
inline constexpr char examScreen[] = "/ExamScreen";
inline constexpr char chatWithTeacher[] = "/chatWithTeacher";
inline constexpr char contactUsScreen[] = "/ContactUsScreen";
inline constexpr char faq[] = "/faq";
inline constexpr char privacyPolicyScreen[] = "/Privacypolicyscreen";
inline constexpr char youtubePlayerScreen[] = "/youtubePlayerScreen";
inline constexpr char favouriteCoursesScreen[] = "/favouriteCoursesScreen";
}  // namespace Routes

// The route table: every named screen that exists, with the binding that registers its
// controllers, in the table's order. Routes whose screens are not built yet are named above and
// left out here.
const std::vector<framework::Route>& getPages();
